/*
 * Replaces a material's four colour handles with entries of the globals' colours, each looked up
 * independently.
 */
#include <PRCRM_GRAPH_MaterialLinkResolver.hxx>

#include <PRCSchema_ASM_FileStructureGlobals.hxx>
#include <PRCSchema_GRAPH_Material.hxx>
#include <PRCSchema_RGBColor.hxx>

#include <utility>

namespace quarn::internal {

void PRCRM_GRAPH_MaterialLinkResolver::Resolve()
{
  auto* material = PRCSchema_AsMutable<PRCSchema_GRAPH_Material>(entity);
  const auto* globals = Globals<PRCSchema_ASM_FileStructureGlobals>();
  if (!material || !globals) {
    return;
  }
  const std::pair<std::uint32_t, PRCSchema_Handle*> links[] = {{ambient, &material->ambient},
                                                               {diffuse, &material->diffuse},
                                                               {emissive, &material->emissive},
                                                               {specular, &material->specular}};
  for (const auto& [number, link] : links) {
    // A lookup that finds no colour leaves that handle as it was. Numbers 4, 5 and 6 all name
    // colour 1, since the division drops the remainder: (6 - 1) / 3 = 1.
    if (PRCSchema_Handle color = OfClass<PRCSchema_RGBColor>(ColorEntry(globals->colors, number))) {
      *link = color;
    }
  }
}

} // namespace quarn::internal
