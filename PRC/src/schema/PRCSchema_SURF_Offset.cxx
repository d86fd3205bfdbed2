/*
 * Reads an offset surface, which is the shared surface header, the embedded base surface and then
 * the distance, and shows it to visitors as a leaf.
 */
#include <PRCSchema_SURF_Offset.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GeometryReading.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_PtrSurface.hxx>

namespace quarn::internal {

void PRCSchema_SURF_Offset::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  // Fills four members by reference and moves the view on to the base surface.
  PRCRM_ReadSurfaceHeader(view, context, base, has_transformation, transformation, uv_parameterization);
  base_surface = PRCRM_ReadEmbedded<PRCSchema_PtrSurface>(view, context);
  offset_distance = PRCRM_ReadDouble(view);
}

void PRCSchema_SURF_Offset::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
