/*
 * Reads a spot light as a positioned light followed by a direction and two fall-off values.
 */
#include <PRCSchema_GRAPH_SpotLight.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_LightReading.hxx>
#include <PRCSchema_Vector3D.hxx>

namespace quarn::internal {

void PRCSchema_GRAPH_SpotLight::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  // Must come first: it consumes the leading fields, and the direction begins where it stops.
  PRCSchema_ReadPositionedLight(*this, view, context);
  direction = PRCRM_ReadEmbedded<PRCSchema_Vector3D>(view, context);
  fall_off_angle = PRCRM_ReadDouble(view);
  fall_off_exponent = PRCRM_ReadDouble(view);
}

void PRCSchema_GRAPH_SpotLight::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
