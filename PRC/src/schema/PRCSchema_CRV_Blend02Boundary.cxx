/*
 * Reads the boundary curve of a blend: the common curve block first, then a surface with crossing
 * points and error bounds, the bounding surface with its senses, and last the two limit points.
 * The fields are read without tags, so the order of the calls is the format.
 */
#include <PRCSchema_CRV_Blend02Boundary.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GeometryReading.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_PtrSurface.hxx>

namespace quarn::internal {

void PRCSchema_CRV_Blend02Boundary::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCRM_ReadParameterizedCurve(view, context, base, has_transformation, transformation, parameterization);
  surface = PRCRM_ReadEmbedded<PRCSchema_PtrSurface>(view, context);
  bound = PRCRM_ReadInteger(view);
  // True asks for z on the points, whatever base says about the curve's dimension.
  PRCRM_ReadPointArray(view, true, crossing_points);
  chord_error = PRCRM_ReadDouble(view);
  angle_error = PRCRM_ReadDouble(view);
  bound_surface = PRCRM_ReadEmbedded<PRCSchema_PtrSurface>(view, context);
  sense_bound_surface = PRCRM_ReadBoolean(view);
  intersection_order = PRCRM_ReadBoolean(view);
  sense_intersection_order = PRCRM_ReadBoolean(view);
  base_parameter = PRCRM_ReadDouble(view);
  base_scale = PRCRM_ReadDouble(view);
  // One point with z and no weight, read through the array reader with a count of 1; its type
  // follows at once, and the end limit repeats the pair.
  PRCRM_ReadControlPoints(view, true, false, &start_limit_point, 1);
  start_limit_type = PRCRM_ReadUnsigned(view);
  PRCRM_ReadControlPoints(view, true, false, &end_limit_point, 1);
  end_limit_type = PRCRM_ReadUnsigned(view);
}

void PRCSchema_CRV_Blend02Boundary::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
