/*
 * Reads a picture's description, not its bytes: content base, format, file number and size. A link
 * resolver is queued so that the bytes can be attached after the parse.
 */
#include <PRCSchema_GRAPH_Picture.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GRAPH_PictureLinkResolver.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentPRCBase.hxx>

namespace quarn::internal {

void PRCSchema_GRAPH_Picture::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  auto resolver = std::make_unique<PRCRM_GRAPH_PictureLinkResolver>(PRCSchema_Handle(this), context);
  // A ContentPRCBase, not the ContentPRCRefBase that materials and styles read here.
  content = PRCRM_ReadEmbedded<PRCSchema_ContentPRCBase>(view, context);
  format = PRCRM_ReadUnsigned(view);
  uncompressed_file_index = PRCRM_ReadUnsigned(view);
  pixel_width = PRCRM_ReadUnsigned(view);
  pixel_height = PRCRM_ReadUnsigned(view);
  context.link_resolvers.push_back(std::move(resolver));
}

void PRCSchema_GRAPH_Picture::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
