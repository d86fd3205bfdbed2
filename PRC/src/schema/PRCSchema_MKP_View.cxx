#include <PRCSchema_MKP_View.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ASM_Filter.hxx>
#include <PRCSchema_ROOT_PRCBaseWithGraphics.hxx>
#include <PRCSchema_ReferenceUniqueIdentifier.hxx>

namespace quarn::internal {

void PRCSchema_MKP_View::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  base = PRCRM_ReadEmbedded<PRCSchema_ROOT_PRCBaseWithGraphics>(view, context);
  PRCRM_ReadEmbeddedArray<PRCSchema_ReferenceUniqueIdentifier>(view, context, annotations);
  plane = PRCRM_ReadTyped(view, context);
  has_scene_display_parameters = PRCRM_ReadBoolean(view);
  if (has_scene_display_parameters) {
    scene_display_parameters = PRCRM_ReadTyped(view, context);
  }
  if (context.authoring_version > 7308) {
    view_flag_1 = PRCRM_ReadBoolean(view);
  }
  if (context.authoring_version < 8016) {
    return;
  }
  view_flag_2 = PRCRM_ReadBoolean(view);
  view_flag_3 = PRCRM_ReadBoolean(view);
  PRCRM_ReadEmbeddedArray<PRCSchema_ReferenceUniqueIdentifier>(view, context, linked_references);
  const std::uint32_t count = PRCRM_ReadCount(view);
  filters.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    // Stands where a typed entity's code would stand; the filter is read by its own code whatever it says.
    PRCRM_ReadUnsigned(view);
    filters.push_back(PRCRM_ReadEmbedded<PRCSchema_ASM_Filter>(view, context));
  }
}

// Markup entities hand nothing beneath them to visitors: their references stay as read.
void PRCSchema_MKP_View::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
