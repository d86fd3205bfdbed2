/*
 * Reads an offset curve as the common block, the curve it is offset from, a plane normal and a
 * distance.
 */
#include <PRCSchema_CRV_Offset.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GeometryReading.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_PtrCurve.hxx>

namespace quarn::internal {

void PRCSchema_CRV_Offset::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCRM_ReadParameterizedCurve(view, context, base, has_transformation, transformation, parameterization);
  base_curve = PRCRM_ReadEmbedded<PRCSchema_PtrCurve>(view, context);
  // The normal has z and no weight even if base describes a 2D curve, so it takes three Doubles.
  PRCRM_ReadControlPoints(view, true, false, &offset_plane_normal, 1);
  offset_distance = PRCRM_ReadDouble(view);
}

void PRCSchema_CRV_Offset::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
