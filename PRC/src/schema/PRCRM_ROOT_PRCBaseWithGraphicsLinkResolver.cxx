/*
 * Gives an entity with graphics the style its line-style number names.
 */
#include <PRCRM_ROOT_PRCBaseWithGraphicsLinkResolver.hxx>

#include <PRCSchema_ASM_FileStructureGlobals.hxx>
#include <PRCSchema_GRAPH_Style.hxx>
#include <PRCSchema_ROOT_PRCBaseWithGraphics.hxx>

namespace quarn::internal {

void PRCRM_ROOT_PRCBaseWithGraphicsLinkResolver::Resolve()
{
  auto* base = PRCSchema_AsMutable<PRCSchema_ROOT_PRCBaseWithGraphics>(entity);
  const auto* globals = Globals<PRCSchema_ASM_FileStructureGlobals>();
  if (!base || !globals) {
    return;
  }
  // Number 3 takes styles entry 2. When the entry is missing or is not a style, the handle keeps
  // its value.
  if (PRCSchema_Handle style = OfClass<PRCSchema_GRAPH_Style>(EntryOneBased(globals->styles, line_style))) {
    base->style = style;
  }
}

} // namespace quarn::internal
