/*
 * Reads one node of the product structure and queues a resolver holding the numbers of its part,
 * prototype, external data and sons. Those handles stay null until links are resolved, so a walk
 * before that finds no part or sons. ReleaseLinks undoes the linking and leaves what was read in
 * place.
 */
#include <PRCSchema_ASM_ProductOccurrence.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_ASM_ProductOccurrenceLinkResolver.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>
#include <PRCSchema_FileIdentifier.hxx>
#include <PRCSchema_MarkupData.hxx>
#include <PRCSchema_ROOT_PRCBaseWithGraphics.hxx>

#include <memory>

namespace quarn::internal {

void PRCSchema_ASM_ProductOccurrence::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  auto resolver = std::make_unique<PRCRM_ASM_ProductOccurrenceLinkResolver>(PRCSchema_Handle(this), context);
  base = PRCRM_ReadEmbedded<PRCSchema_ROOT_PRCBaseWithGraphics>(view, context);
  resolver->part_number = PRCRM_ReadUnsigned(view);
  // A prototype or external-data number names an occurrence of the file structure its file
  // identifier names (this one when it says so).
  resolver->prototype_number = PRCRM_ReadUnsigned(view);
  // The file identifier is stored only after a non-zero number; reading one after 0 would take the
  // bits of the next field.
  if (resolver->prototype_number != 0) {
    resolver->prototype_file = PRCRM_ReadEmbedded<PRCSchema_FileIdentifier>(view, context);
  }
  resolver->external_data_number = PRCRM_ReadUnsigned(view);
  if (resolver->external_data_number != 0) {
    resolver->external_data_file = PRCRM_ReadEmbedded<PRCSchema_FileIdentifier>(view, context);
  }
  const std::uint32_t sonCount = PRCRM_ReadCount(view);
  // Both lists get the same length, so son_numbers[i] belongs to sons[i]; three numbers give three
  // null slots to be linked later.
  sons.resize(sonCount);
  resolver->son_numbers.resize(sonCount);
  for (std::int32_t& number : resolver->son_numbers) {
    // The value is kept as signed: a stored 4294967295 becomes -1.
    number = static_cast<std::int32_t>(PRCRM_ReadUnsigned(view));
  }
  product_behaviour = PRCRM_ReadCharacter(view);
  unit_from_cad_file = PRCRM_ReadBoolean(view);
  unit = PRCRM_ReadDouble(view);
  product_information_flags = PRCRM_ReadCharacter(view);
  product_load_status = PRCRM_ReadInteger(view);
  has_location = PRCRM_ReadBoolean(view);
  // As with the entity filter below, the flag decides whether an entity follows; without it the
  // handle stays null.
  if (has_location) {
    location = PRCRM_ReadTyped(view, context);
  }
  PRCRM_ReadTypedArray(view, context, references);
  markups = PRCRM_ReadEmbedded<PRCSchema_MarkupData>(view, context);
  PRCRM_ReadTypedArray(view, context, views);
  has_entity_filter = PRCRM_ReadBoolean(view);
  if (has_entity_filter) {
    entity_filter = PRCRM_ReadTyped(view, context);
  }
  PRCRM_ReadTypedArray(view, context, display_filters);
  PRCRM_ReadTypedArray(view, context, scene_display_parameters);
  context.link_resolvers.push_back(std::move(resolver));
}

const Base_String& PRCSchema_ASM_ProductOccurrence::Name() const
{
  static const Base_String none;
  const auto* graphics = PRCSchema_As<PRCSchema_ROOT_PRCBaseWithGraphics>(base);
  const auto* content = graphics ? PRCSchema_As<PRCSchema_ContentPRCRefBase>(graphics->content) : nullptr;
  return content ? content->name : none;
}

void PRCSchema_ASM_ProductOccurrence::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptWithChildren(*this, visitor, [&] {
    // Only the occurrence's own part and sons are walked; prototype and external data are left
    // out.
    PRCBase_AcceptChild(part, visitor);
    PRCBase_AcceptChildren(sons, visitor);
  });
}

void PRCSchema_ASM_ProductOccurrence::ReleaseLinks()
{
  part.reset();
  prototype.reset();
  external_data.reset();
  // The slots are emptied, not removed, so the list keeps one entry per number read.
  for (PRCSchema_Handle& son : sons) {
    son.reset();
  }
}

} // namespace quarn::internal
