/*
 * Reads a material that puts a texture on another material. The numbers naming those two go into a
 * link resolver, while the next texture number and the coordinates index stay as read.
 */
#include <PRCSchema_GRAPH_TextureApplication.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GRAPH_TextureApplicationLinkResolver.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>

namespace quarn::internal {

void PRCSchema_GRAPH_TextureApplication::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  auto resolver = std::make_unique<PRCRM_GRAPH_TextureApplicationLinkResolver>(PRCSchema_Handle(this), context);
  content = PRCRM_ReadEmbedded<PRCSchema_ContentPRCRefBase>(view, context);
  resolver->material = PRCRM_ReadUnsigned(view);
  resolver->texture = PRCRM_ReadUnsigned(view);
  next_texture_number = PRCRM_ReadUnsigned(view);
  uv_coordinates_index = PRCRM_ReadUnsigned(view);
  // Ownership moves to the context and leaves resolver null, so its numbers must be set before
  // this line.
  context.link_resolvers.push_back(std::move(resolver));
}

void PRCSchema_GRAPH_TextureApplication::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
