#include <PRCRM_ASM_ProductOccurrenceLinkResolver.hxx>

#include <PRCSchema_ASM_FileStructureTree.hxx>
#include <PRCSchema_ASM_ProductOccurrence.hxx>

#include <algorithm>

namespace quarn::internal {

void PRCRM_ASM_ProductOccurrenceLinkResolver::Resolve()
{
  auto* occurrence = PRCSchema_AsMutable<PRCSchema_ASM_ProductOccurrence>(entity);
  const auto* tree = Tree<PRCSchema_ASM_FileStructureTree>();
  if (!occurrence || !tree) {
    return;
  }
  if (PRCSchema_Handle part = EntryOneBased(tree->part_definitions, part_number)) {
    occurrence->part = part;
  }
  // The reading sized `sons` to the son numbers; the bound only guards against a list changed since.
  const std::size_t count = std::min(occurrence->sons.size(), son_numbers.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (PRCSchema_Handle son = Entry(tree->product_occurrences, son_numbers[i])) {
      occurrence->sons[i] = son;
    }
  }
}

} // namespace quarn::internal
