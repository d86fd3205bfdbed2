/*
 * Read ignores both arguments and leaves the content unchanged, so the following reader starts at
 * the same bit; Accept visits a leaf.
 */
#include <PRCSchema_RepresentationItemContent.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_RepresentationItemContent::Read(PRCRM_BitView&, PRCRM_ParserContext&) {}

void PRCSchema_RepresentationItemContent::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
