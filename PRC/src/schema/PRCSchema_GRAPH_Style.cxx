/*
 * Reads a drawing style, in which four optional characters each follow their own presence flag.
 * The colour or material number goes to a link resolver, queued for use after the parse.
 */
#include <PRCSchema_GRAPH_Style.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GRAPH_StyleLinkResolver.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>

namespace quarn::internal {

void PRCSchema_GRAPH_Style::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  auto resolver = std::make_unique<PRCRM_GRAPH_StyleLinkResolver>(PRCSchema_Handle(this), context);
  content = PRCRM_ReadEmbedded<PRCSchema_ContentPRCRefBase>(view, context);
  line_width = PRCRM_ReadDouble(view);
  is_vpicture = PRCRM_ReadBoolean(view);
  line_pattern_number = PRCRM_ReadUnsigned(view);
  is_material = PRCRM_ReadBoolean(view);
  resolver->color_or_material = PRCRM_ReadUnsigned(view);
  is_transparency_defined = PRCRM_ReadBoolean(view);
  // Without the flag, transparency stays 0, which would mean fully transparent, so users must
  // check the flag first.
  if (is_transparency_defined) {
    transparency = PRCRM_ReadCharacter(view);
  }
  is_additional_1_defined = PRCRM_ReadBoolean(view);
  if (is_additional_1_defined) {
    additional_1 = PRCRM_ReadCharacter(view);
  }
  is_additional_2_defined = PRCRM_ReadBoolean(view);
  if (is_additional_2_defined) {
    // The value is dropped but must still be read, or the next flag would be taken from its bits.
    PRCRM_ReadCharacter(view);
  }
  is_additional_3_defined = PRCRM_ReadBoolean(view);
  if (is_additional_3_defined) {
    PRCRM_ReadCharacter(view);
  }
  context.link_resolvers.push_back(std::move(resolver));
}

void PRCSchema_GRAPH_Style::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
