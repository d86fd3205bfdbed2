/*
 * Reads a torus and shows it to visitors as a leaf.
 */
#include <PRCSchema_SURF_Torus.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GeometryReading.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_SURF_Torus::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  // The helper takes both radii as references of the same type, so their order here matters:
  // major, then minor.
  PRCRM_ReadTwoRadiiSurface(view, context, base, transformation, uv_parameterization, major_radius, minor_radius);
}

void PRCSchema_SURF_Torus::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
