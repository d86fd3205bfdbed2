/*
 * Turns the style number kept from the read into a handle to an entry of the globals' styles:
 * number 3 takes styles[2]. Without a tessellation or globals, first_style stays untouched.
 */
#include <PRCRM_TESS_3D_CompressedLinkResolver.hxx>

#include <PRCSchema_ASM_FileStructureGlobals.hxx>
#include <PRCSchema_GRAPH_Style.hxx>
#include <PRCSchema_TESS_3D_Compressed.hxx>

namespace quarn::internal {

void PRCRM_TESS_3D_CompressedLinkResolver::Resolve()
{
  auto* tessellation = PRCSchema_AsMutable<PRCSchema_TESS_3D_Compressed>(entity);
  const auto* globals = Globals<PRCSchema_ASM_FileStructureGlobals>();
  if (!tessellation || !globals) {
    return;
  }
  tessellation->first_style = OfClass<PRCSchema_GRAPH_Style>(EntryOneBased(globals->styles, style_number));
}

} // namespace quarn::internal
