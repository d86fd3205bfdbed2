/*
 * Reads a curve on a surface: the common block, a tolerance, the curve in parameter space, the
 * surface that carries it and the uv domain. Curve and surface come embedded as PRCSchema_PtrCurve
 * and PRCSchema_PtrSurface. The tolerance precedes the geometry in the stream, so the reads cannot
 * be regrouped.
 */
#include <PRCSchema_CRV_OnSurface.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GeometryReading.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_Domain.hxx>
#include <PRCSchema_PtrCurve.hxx>
#include <PRCSchema_PtrSurface.hxx>

namespace quarn::internal {

void PRCSchema_CRV_OnSurface::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCRM_ReadParameterizedCurve(view, context, base, has_transformation, transformation, parameterization);
  tolerance = PRCRM_ReadDouble(view);
  uv_curve = PRCRM_ReadEmbedded<PRCSchema_PtrCurve>(view, context);
  surface = PRCRM_ReadEmbedded<PRCSchema_PtrSurface>(view, context);
  uv_domain = PRCRM_ReadEmbedded<PRCSchema_Domain>(view, context);
}

void PRCSchema_CRV_OnSurface::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
