/*
 * Read leaves both the view's position and the occurrence as they were; Accept presents the
 * occurrence without descending into children.
 */
#include <PRCSchema_ASM_ProductOccurrence.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_ASM_ProductOccurrence::Read(PRCRM_BitView&, PRCRM_ParserContext&) {}

void PRCSchema_ASM_ProductOccurrence::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
