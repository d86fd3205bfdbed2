/*
 * Reads a point light entirely through PRCSchema_ReadPositionedLight, which
 * PRCSchema_GRAPH_SpotLight calls too, so a change to that helper affects both lights.
 */
#include <PRCSchema_GRAPH_PointLight.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_LightReading.hxx>
#include <PRCSchema_Vector3D.hxx>

namespace quarn::internal {

void PRCSchema_GRAPH_PointLight::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCSchema_ReadPositionedLight(*this, view, context);
}

void PRCSchema_GRAPH_PointLight::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
