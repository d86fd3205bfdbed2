/*
 * Reads an entity's content and graphics, where a flag lets it repeat the line style and behaviour
 * last set by another entity. The parser context carries these current values, so entities must be
 * read in stream order. The style is only an index here and becomes a handle when the queued
 * resolver runs.
 */
#include <PRCSchema_ROOT_PRCBaseWithGraphics.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_ROOT_PRCBaseWithGraphicsLinkResolver.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>

namespace quarn::internal {

void PRCSchema_ROOT_PRCBaseWithGraphics::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  auto resolver = std::make_unique<PRCRM_ROOT_PRCBaseWithGraphicsLinkResolver>(PRCSchema_Handle(this), context);
  content = PRCRM_ReadEmbedded<PRCSchema_ContentPRCRefBase>(view, context);
  same_graphics = PRCRM_ReadBoolean(view);
  if (same_graphics) {
    resolver->line_style = context.current_line_style_index;
    // The current behaviour holds behaviour_1 in its low byte and behaviour_2 above it: 0x0102
    // gives 2 and 1.
    behaviour_1 = static_cast<std::uint8_t>(context.current_behaviour & 0xFF);
    behaviour_2 = static_cast<std::uint8_t>(context.current_behaviour >> 8);
  } else {
    layer_index = PRCRM_ReadUnsigned(view);
    resolver->line_style = PRCRM_ReadUnsigned(view);
    context.current_line_style_index = resolver->line_style;
    behaviour_1 = PRCRM_ReadCharacter(view);
    behaviour_2 = PRCRM_ReadCharacter(view);
    // Must follow both character reads, since Behaviour() packs the two bytes just stored.
    context.current_behaviour = Behaviour();
  }
  context.link_resolvers.push_back(std::move(resolver));
}

void PRCSchema_ROOT_PRCBaseWithGraphics::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
