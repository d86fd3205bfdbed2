/*
 * Reads a surface of revolution in stream order, from the shared header to the curve that is
 * revolved, and shows it to visitors as a leaf.
 */
#include <PRCSchema_SURF_Revolution.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GeometryReading.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_PtrCurve.hxx>

namespace quarn::internal {

void PRCSchema_SURF_Revolution::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCRM_ReadSurfaceHeader(view, context, base, has_transformation, transformation, uv_parameterization);
  tolerance = PRCRM_ReadDouble(view);
  // The flags ask for z and no weight; the count of 1 lets a single member stand in for an array.
  PRCRM_ReadControlPoints(view, true, false, &origin, 1);
  PRCRM_ReadControlPoints(view, true, false, &x_axis, 1);
  PRCRM_ReadControlPoints(view, true, false, &y_axis, 1);
  base_curve = PRCRM_ReadEmbedded<PRCSchema_PtrCurve>(view, context);
}

void PRCSchema_SURF_Revolution::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
