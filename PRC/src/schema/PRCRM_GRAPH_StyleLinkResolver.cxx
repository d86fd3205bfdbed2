/*
 * Points a style at either a material or a colour of the globals, leaving the handle untouched
 * when the lookup gives nothing.
 */
#include <PRCRM_GRAPH_StyleLinkResolver.hxx>

#include <PRCSchema_ASM_FileStructureGlobals.hxx>
#include <PRCSchema_GRAPH_Material.hxx>
#include <PRCSchema_GRAPH_Style.hxx>
#include <PRCSchema_GRAPH_TextureApplication.hxx>
#include <PRCSchema_RGBColor.hxx>

namespace quarn::internal {

void PRCRM_GRAPH_StyleLinkResolver::Resolve()
{
  auto* style = PRCSchema_AsMutable<PRCSchema_GRAPH_Style>(entity);
  const auto* globals = Globals<PRCSchema_ASM_FileStructureGlobals>();
  if (!style || !globals || color_or_material == 0) {
    return;
  }
  // The flag must already be set on the style, because the same number means different things: 4
  // is materials entry 3, but colour 1. A texture application also counts as a material here.
  if (style->is_material) {
    if (PRCSchema_Handle material = OfClass<PRCSchema_GRAPH_Material, PRCSchema_GRAPH_TextureApplication>(
            EntryOneBased(globals->materials, color_or_material))) {
      style->material = material;
    }
  } else if (PRCSchema_Handle color = OfClass<PRCSchema_RGBColor>(ColorEntry(globals->colors, color_or_material))) {
    style->color = color;
  }
}

} // namespace quarn::internal
