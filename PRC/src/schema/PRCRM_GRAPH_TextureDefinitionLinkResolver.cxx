/*
 * Sets a texture definition's picture from the number stored in the definition itself.
 */
#include <PRCRM_GRAPH_TextureDefinitionLinkResolver.hxx>

#include <PRCSchema_ASM_FileStructureGlobals.hxx>
#include <PRCSchema_GRAPH_Picture.hxx>
#include <PRCSchema_GRAPH_TextureDefinition.hxx>

namespace quarn::internal {

void PRCRM_GRAPH_TextureDefinitionLinkResolver::Resolve()
{
  auto* definition = PRCSchema_AsMutable<PRCSchema_GRAPH_TextureDefinition>(entity);
  const auto* globals = Globals<PRCSchema_ASM_FileStructureGlobals>();
  if (!definition || !globals) {
    return;
  }
  // Assigned without a test, so a number that finds no picture resets the handle to null, even if
  // it was set before.
  definition->picture = OfClass<PRCSchema_GRAPH_Picture>(EntryOneBased(globals->pictures, definition->picture_number));
}

} // namespace quarn::internal
