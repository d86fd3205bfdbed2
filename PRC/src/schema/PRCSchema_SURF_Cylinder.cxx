/*
 * Reads a cylinder through the shared reader for surfaces with one radius, which fills the header
 * handles and the radius in a single call.
 */
#include <PRCSchema_SURF_Cylinder.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GeometryReading.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_SURF_Cylinder::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCRM_ReadRadiusSurface(view, context, base, transformation, uv_parameterization, radius);
}

void PRCSchema_SURF_Cylinder::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
