/*
 * Reads the link between a markup and up to two entities, where a boolean ahead of each reference
 * says whether it is stored.
 */
#include <PRCSchema_MISC_MarkupLinkedItem.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ROOT_PRCBaseWithGraphics.hxx>

namespace quarn::internal {

void PRCSchema_MISC_MarkupLinkedItem::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  base = PRCRM_ReadEmbedded<PRCSchema_ROOT_PRCBaseWithGraphics>(view, context);
  index_local_coordinate_system = PRCRM_ReadUnsigned(view);
  has_reference = PRCRM_ReadBoolean(view);
  // When the flag is false the stream holds no reference, so reading one anyway would misplace the
  // fields after it; the handle stays null.
  if (has_reference) {
    reference = PRCRM_ReadTyped(view, context);
  }
  has_second_reference = PRCRM_ReadBoolean(view);
  if (has_second_reference) {
    second_reference = PRCRM_ReadTyped(view, context);
  }
  for (bool& flag : linked_item_flags) {
    flag = PRCRM_ReadBoolean(view);
  }
}

void PRCSchema_MISC_MarkupLinkedItem::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
