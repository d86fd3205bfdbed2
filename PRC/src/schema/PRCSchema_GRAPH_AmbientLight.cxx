/*
 * Reads an ambient light: the content base, then four unsigned colour numbers.
 */
#include <PRCSchema_GRAPH_AmbientLight.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>

namespace quarn::internal {

void PRCSchema_GRAPH_AmbientLight::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  content = PRCRM_ReadEmbedded<PRCSchema_ContentPRCRefBase>(view, context);
  // The numbers stay unresolved: no link resolver is queued here, unlike in
  // PRCSchema_GRAPH_Material.
  for (std::uint32_t& number : color_numbers) {
    number = PRCRM_ReadUnsigned(view);
  }
}

void PRCSchema_GRAPH_AmbientLight::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
