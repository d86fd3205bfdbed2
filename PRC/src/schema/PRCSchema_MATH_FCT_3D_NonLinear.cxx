/*
 * Reads two typed 3D functions and a coefficient, then steps over the reserved values that end the
 * record.
 */
#include <PRCSchema_MATH_FCT_3D_NonLinear.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_MATH_FCT_3D_NonLinear::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  left_transformation = PRCRM_ReadTyped(view, context);
  right_transformation = PRCRM_ReadTyped(view, context);
  d2 = PRCRM_ReadDouble(view);
  // The result is dropped but the read must stay, since it moves the view past the value to where
  // the next one starts.
  PRCRM_ReadDouble(view); // reserved
  for (int i = 0; i < 3; ++i) {
    PRCRM_ReadInteger(view); // reserved
  }
}

void PRCSchema_MATH_FCT_3D_NonLinear::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
