/*
 * Reads a directional light: content base, four colour numbers, a direction and an intensity.
 */
#include <PRCSchema_GRAPH_DirectionalLight.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>
#include <PRCSchema_Vector3D.hxx>

namespace quarn::internal {

void PRCSchema_GRAPH_DirectionalLight::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  content = PRCRM_ReadEmbedded<PRCSchema_ContentPRCRefBase>(view, context);
  for (std::uint32_t& number : color_numbers) {
    number = PRCRM_ReadUnsigned(view);
  }
  // Nothing here normalizes the vector, so code that needs a unit direction must not assume it has
  // one.
  direction = PRCRM_ReadEmbedded<PRCSchema_Vector3D>(view, context);
  intensity = PRCRM_ReadDouble(view);
}

void PRCSchema_GRAPH_DirectionalLight::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
