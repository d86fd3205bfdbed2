#include <PRCRM_TESS_FaceLinkResolver.hxx>

#include <PRCSchema_ASM_FileStructureGlobals.hxx>
#include <PRCSchema_GRAPH_Style.hxx>
#include <PRCSchema_TESS_Face.hxx>

namespace quarn::internal {

void PRCRM_TESS_FaceLinkResolver::Resolve()
{
  auto* face = PRCSchema_AsMutable<PRCSchema_TESS_Face>(entity);
  if (!face) {
    return;
  }
  // The slots stand for the face's line attributes, so they exist even when the globals are missing.
  face->line_attribute_styles.resize(line_styles.size());
  const auto* globals = Globals<PRCSchema_ASM_FileStructureGlobals>();
  if (!globals) {
    return;
  }
  for (std::size_t i = 0; i < line_styles.size(); ++i) {
    if (PRCSchema_Handle style = OfClass<PRCSchema_GRAPH_Style>(EntryOneBased(globals->styles, line_styles[i]))) {
      face->line_attribute_styles[i] = style;
    }
  }
}

} // namespace quarn::internal
