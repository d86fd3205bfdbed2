/*
 * Reads an interval as two doubles, minimum before maximum, keeps them as read and shows the
 * entity to visitors as a leaf.
 */
#include <PRCSchema_Interval.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_Interval::Read(PRCRM_BitView& view, PRCRM_ParserContext&)
{
  min_value = PRCRM_ReadDouble(view);
  max_value = PRCRM_ReadDouble(view);
}

void PRCSchema_Interval::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
