/*
 * Reads an extrusion as surface header, sweep vector and base curve, in that order.
 */
#include <PRCSchema_SURF_Extrusion.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GeometryReading.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_PtrCurve.hxx>

namespace quarn::internal {

void PRCSchema_SURF_Extrusion::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCRM_ReadSurfaceHeader(view, context, base, has_transformation, transformation, uv_parameterization);
  // Reads a single point straight into the member, with the same flags as the vectors of
  // PRCSchema_SURF_Blend03.
  PRCRM_ReadControlPoints(view, true, false, &sweep_vector, 1);
  base_curve = PRCRM_ReadEmbedded<PRCSchema_PtrCurve>(view, context);
}

void PRCSchema_SURF_Extrusion::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
