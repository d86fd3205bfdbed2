/*
 * Turns the material and texture numbers held by the resolver, which count from 1, into links to
 * entries of the file structure globals.
 */
#include <PRCRM_GRAPH_TextureApplicationLinkResolver.hxx>

#include <PRCSchema_ASM_FileStructureGlobals.hxx>
#include <PRCSchema_GRAPH_TextureApplication.hxx>

namespace quarn::internal {

void PRCRM_GRAPH_TextureApplicationLinkResolver::Resolve()
{
  auto* application = PRCSchema_AsMutable<PRCSchema_GRAPH_TextureApplication>(entity);
  const auto* globals = Globals<PRCSchema_ASM_FileStructureGlobals>();
  if (!application || !globals) {
    return;
  }
  // A null result leaves the link as it was, and the texture is still looked up.
  if (PRCSchema_Handle target = EntryOneBased(globals->materials, material)) {
    application->material = target;
  }
  if (PRCSchema_Handle target = EntryOneBased(globals->texture_definitions, texture)) {
    application->texture_definition = target;
  }
}

} // namespace quarn::internal
