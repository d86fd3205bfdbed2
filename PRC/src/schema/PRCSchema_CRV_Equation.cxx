/*
 * Reads a curve given by functions: the common block, the parameter interval, then one typed
 * entity per coordinate.
 */
#include <PRCSchema_CRV_Equation.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GeometryReading.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_Interval.hxx>

namespace quarn::internal {

void PRCSchema_CRV_Equation::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCRM_ReadParameterizedCurve(view, context, base, has_transformation, transformation, parameterization);
  interval = PRCRM_ReadEmbedded<PRCSchema_Interval>(view, context);
  x_function = PRCRM_ReadTyped(view, context);
  y_function = PRCRM_ReadTyped(view, context);
  // Base must already be read, as it decides whether a third function is in the stream; on a 2D
  // curve nothing is consumed and z_function stays null.
  if (PRCRM_CurveIs3D(base)) {
    z_function = PRCRM_ReadTyped(view, context);
  }
}

void PRCSchema_CRV_Equation::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
