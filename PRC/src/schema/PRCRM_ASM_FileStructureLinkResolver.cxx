/*
 * Sets the root occurrence of a file structure's internal data from a 1-based number; a number
 * that names no entry leaves the link as it was.
 */
#include <PRCRM_ASM_FileStructureLinkResolver.hxx>

#include <PRCSchema_ASM_FileStructure.hxx>
#include <PRCSchema_ASM_FileStructureTree.hxx>

namespace quarn::internal {

void PRCRM_ASM_FileStructureLinkResolver::Resolve()
{
  auto* internal = PRCSchema_AsMutable<PRCSchema_ASM_FileStructure>(entity);
  const auto* tree = Tree<PRCSchema_ASM_FileStructureTree>();
  if (!internal || !tree) {
    return;
  }
  if (PRCSchema_Handle root = EntryOneBased(tree->product_occurrences, product_occurrence)) {
    internal->root_product_occurrence = root;
  }
}

} // namespace quarn::internal
