/*
 * Reads a material in two stages: its own numbers are stored at once, while the four colour
 * numbers go into a link resolver, queued in the context so that the colour handles can be set
 * after the parse.
 */
#include <PRCSchema_GRAPH_Material.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GRAPH_MaterialLinkResolver.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>

namespace quarn::internal {

void PRCSchema_GRAPH_Material::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  auto resolver = std::make_unique<PRCRM_GRAPH_MaterialLinkResolver>(PRCSchema_Handle(this), context);
  content = PRCRM_ReadEmbedded<PRCSchema_ContentPRCRefBase>(view, context);
  resolver->ambient = PRCRM_ReadUnsigned(view);
  resolver->diffuse = PRCRM_ReadUnsigned(view);
  resolver->emissive = PRCRM_ReadUnsigned(view);
  resolver->specular = PRCRM_ReadUnsigned(view);
  shininess = PRCRM_ReadDouble(view);
  ambient_alpha = PRCRM_ReadDouble(view);
  diffuse_alpha = PRCRM_ReadDouble(view);
  emissive_alpha = PRCRM_ReadDouble(view);
  specular_alpha = PRCRM_ReadDouble(view);
  // Queued only after the last read, so an exception before this point destroys the resolver and
  // leaves no link to a half-read material.
  context.link_resolvers.push_back(std::move(resolver));
}

void PRCSchema_GRAPH_Material::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
