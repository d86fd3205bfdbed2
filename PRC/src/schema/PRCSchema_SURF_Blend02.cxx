/*
 * Reads a blend surface: the common surface header, a surface and curve for each side, the center
 * curve, senses, radii, cliff surfaces and a parameterization byte. Surfaces and curves arrive as
 * pointer entities, which may store a new entity in the context or name an earlier one. Visitors
 * get the blend as a leaf, so none of these are passed on.
 */
#include <PRCSchema_SURF_Blend02.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GeometryReading.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_PtrCurve.hxx>
#include <PRCSchema_PtrSurface.hxx>

namespace quarn::internal {

void PRCSchema_SURF_Blend02::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCRM_ReadSurfaceHeader(view, context, base, has_transformation, transformation, uv_parameterization);
  // Surface and curve alternate side by side. New entities are numbered as they are read, so
  // changing this order would upset later references by number as well as these fields.
  bound_surface_0 = PRCRM_ReadEmbedded<PRCSchema_PtrSurface>(view, context);
  bound_curve_0 = PRCRM_ReadEmbedded<PRCSchema_PtrCurve>(view, context);
  bound_surface_1 = PRCRM_ReadEmbedded<PRCSchema_PtrSurface>(view, context);
  bound_curve_1 = PRCRM_ReadEmbedded<PRCSchema_PtrCurve>(view, context);
  center_curve = PRCRM_ReadEmbedded<PRCSchema_PtrCurve>(view, context);
  // The center curve's sense comes first, then those of sides 0 and 1.
  center_curve_sense = PRCRM_ReadBoolean(view);
  bound_surface_0_sense = PRCRM_ReadBoolean(view);
  bound_surface_1_sense = PRCRM_ReadBoolean(view);
  radius_0 = PRCRM_ReadDouble(view);
  radius_1 = PRCRM_ReadDouble(view);
  cliff_surface_0 = PRCRM_ReadEmbedded<PRCSchema_PtrSurface>(view, context);
  cliff_surface_1 = PRCRM_ReadEmbedded<PRCSchema_PtrSurface>(view, context);
  parameterization_type = PRCRM_ReadCharacter(view);
}

void PRCSchema_SURF_Blend02::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
