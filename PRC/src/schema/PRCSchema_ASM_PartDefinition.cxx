/*
 * Reads a part definition in stored order and finds its name through two nested entities, base and
 * then its content. A visitor is led on into the representation items only, not into markups or
 * views.
 */
#include <PRCSchema_ASM_PartDefinition.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_BBox.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>
#include <PRCSchema_MarkupData.hxx>
#include <PRCSchema_ROOT_PRCBaseWithGraphics.hxx>

namespace quarn::internal {

void PRCSchema_ASM_PartDefinition::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  base = PRCRM_ReadEmbedded<PRCSchema_ROOT_PRCBaseWithGraphics>(view, context);
  bounding_box = PRCRM_ReadEmbedded<PRCSchema_BBox>(view, context);
  PRCRM_ReadTypedArray(view, context, representation_items);
  markups = PRCRM_ReadEmbedded<PRCSchema_MarkupData>(view, context);
  PRCRM_ReadTypedArray(view, context, views);
}

const Base_String& PRCSchema_ASM_PartDefinition::Name() const
{
  // Static because the name is returned by reference: a local string would be gone on return.
  // Parts without a name share this one empty string.
  static const Base_String none;
  const auto* graphics = PRCSchema_As<PRCSchema_ROOT_PRCBaseWithGraphics>(base);
  const auto* content = graphics ? PRCSchema_As<PRCSchema_ContentPRCRefBase>(graphics->content) : nullptr;
  return content ? content->name : none;
}

void PRCSchema_ASM_PartDefinition::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptWithChildren(*this, visitor, [&] { PRCBase_AcceptChildren(representation_items, visitor); });
}

} // namespace quarn::internal
