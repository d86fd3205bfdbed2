/*
 * Reading takes no bits from the view and leaves the filter unchanged; a visitor receives it as a
 * leaf.
 */
#include <PRCSchema_ASM_Filter.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_ASM_Filter::Read(PRCRM_BitView&, PRCRM_ParserContext&) {}

void PRCSchema_ASM_Filter::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
