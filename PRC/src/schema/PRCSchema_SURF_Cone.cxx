/*
 * Reads a cone through the shared reader for surfaces with two radii, whose second value is here
 * the semi-angle and not a radius.
 */
#include <PRCSchema_SURF_Cone.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GeometryReading.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_SURF_Cone::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCRM_ReadTwoRadiiSurface(view, context, base, transformation, uv_parameterization, bottom_radius, semi_angle);
}

void PRCSchema_SURF_Cone::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
