#include <PRCRM_RepresentationItemContentLinkResolver.hxx>

#include <PRCSchema_ASM_FileStructureTessellation.hxx>
#include <PRCSchema_AbstractBases.hxx>
#include <PRCSchema_RepresentationItemContent.hxx>

namespace quarn::internal {

void PRCRM_RepresentationItemContentLinkResolver::Resolve()
{
  auto* content = PRCSchema_AsMutable<PRCSchema_RepresentationItemContent>(entity);
  const auto* section = TessellationSection<PRCSchema_ASM_FileStructureTessellation>();
  if (!content || !section) {
    return;
  }
  // Typed lists take any class: an entry that is no tessellation (a part definition holding this
  // very item, say) would make the item's walk run into itself.
  if (PRCSchema_Handle found = OfClass<PRCSchema_TESS>(EntryOneBased(section->tessellations, tessellation))) {
    content->tessellation = found;
  }
}

} // namespace quarn::internal
