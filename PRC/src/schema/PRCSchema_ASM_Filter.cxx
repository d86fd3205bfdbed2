/*
 * Reads a filter as two pairs, each an inclusive flag followed by its list: layers by index, then
 * entities as typed entries. Visitors receive it as a leaf, so the listed entities are not walked
 * from here.
 */
#include <PRCSchema_ASM_Filter.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>

namespace quarn::internal {

void PRCSchema_ASM_Filter::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  content = PRCRM_ReadEmbedded<PRCSchema_ContentPRCRefBase>(view, context);
  is_active = PRCRM_ReadBoolean(view);
  layers_inclusive = PRCRM_ReadBoolean(view);
  PRCRM_ReadValueArray(view, layer_indexes);
  entities_inclusive = PRCRM_ReadBoolean(view);
  PRCRM_ReadTypedArray(view, context, entities);
}

void PRCSchema_ASM_Filter::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
