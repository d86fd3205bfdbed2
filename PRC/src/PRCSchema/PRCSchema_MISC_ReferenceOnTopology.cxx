/*
 * Presents a topology reference to visitors as a leaf, so they are not led on to its file
 * structure.
 */
#include <PRCSchema_MISC_ReferenceOnTopology.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_MISC_ReferenceOnTopology::Read(PRCRM_BitView&, PRCRM_ParserContext&) {}

void PRCSchema_MISC_ReferenceOnTopology::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
