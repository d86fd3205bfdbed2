/*
 * Points a representation item content at its tessellation, looked up by stored number in the
 * section's tessellation list.
 */
#include <PRCRM_RepresentationItemContentLinkResolver.hxx>

#include <PRCSchema_ASM_FileStructureTessellation.hxx>
#include <PRCSchema_RepresentationItemContent.hxx>

namespace quarn::internal {

void PRCRM_RepresentationItemContentLinkResolver::Resolve()
{
  auto* content = PRCSchema_AsMutable<PRCSchema_RepresentationItemContent>(entity);
  const auto* section = TessellationSection<PRCSchema_ASM_FileStructureTessellation>();
  if (!content || !section) {
    return;
  }
  // A lookup that yields null leaves the content's current tessellation as it was.
  if (PRCSchema_Handle found = EntryOneBased(section->tessellations, tessellation)) {
    content->tessellation = found;
  }
}

} // namespace quarn::internal
