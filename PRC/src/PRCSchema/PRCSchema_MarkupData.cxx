/*
 * Read is a no-op that keeps the view at its current bit; Accept hands the object over as a leaf.
 */
#include <PRCSchema_MarkupData.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_MarkupData::Read(PRCRM_BitView&, PRCRM_ParserContext&) {}

void PRCSchema_MarkupData::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
