/*
 * Reads a 2D vector as two doubles, x before y, with no flag or count in front.
 */
#include <PRCSchema_Vector2D.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_Vector2D::Read(PRCRM_BitView& view, PRCRM_ParserContext&)
{
  x = PRCRM_ReadDouble(view);
  y = PRCRM_ReadDouble(view);
}

void PRCSchema_Vector2D::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
