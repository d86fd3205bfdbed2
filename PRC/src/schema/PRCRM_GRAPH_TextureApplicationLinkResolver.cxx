/*
 * Fills a texture application's two handles from the globals; a lookup that finds nothing of the
 * right class keeps the handle's former value.
 */
#include <PRCRM_GRAPH_TextureApplicationLinkResolver.hxx>

#include <PRCSchema_ASM_FileStructureGlobals.hxx>
#include <PRCSchema_GRAPH_Material.hxx>
#include <PRCSchema_GRAPH_TextureApplication.hxx>
#include <PRCSchema_GRAPH_TextureDefinition.hxx>

namespace quarn::internal {

void PRCRM_GRAPH_TextureApplicationLinkResolver::Resolve()
{
  auto* application = PRCSchema_AsMutable<PRCSchema_GRAPH_TextureApplication>(entity);
  const auto* globals = Globals<PRCSchema_ASM_FileStructureGlobals>();
  if (!application || !globals) {
    return;
  }
  // A plain material only: an application naming an application could close a cycle.
  if (PRCSchema_Handle target = OfClass<PRCSchema_GRAPH_Material>(EntryOneBased(globals->materials, material))) {
    application->material = target;
  }
  // Runs whether or not the material was found. Texture number 2 takes texture_definitions entry
  // 1, and an entry of another class is ignored.
  if (PRCSchema_Handle target =
          OfClass<PRCSchema_GRAPH_TextureDefinition>(EntryOneBased(globals->texture_definitions, texture))) {
    application->texture_definition = target;
  }
}

} // namespace quarn::internal
