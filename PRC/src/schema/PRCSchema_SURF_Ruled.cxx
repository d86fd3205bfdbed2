/*
 * Reads a ruled surface, the shared header followed by its two curves, and shows it to visitors as
 * a leaf.
 */
#include <PRCSchema_SURF_Ruled.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GeometryReading.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_PtrCurve.hxx>

namespace quarn::internal {

void PRCSchema_SURF_Ruled::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCRM_ReadSurfaceHeader(view, context, base, has_transformation, transformation, uv_parameterization);
  // Both curves have the same form in the stream, so swapping these reads would exchange them
  // without an error.
  first_curve = PRCRM_ReadEmbedded<PRCSchema_PtrCurve>(view, context);
  second_curve = PRCRM_ReadEmbedded<PRCSchema_PtrCurve>(view, context);
}

void PRCSchema_SURF_Ruled::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
