/*
 * Turns the numbers read for one occurrence into handles. Part and sons come from the tree of its
 * own file structure; prototype and external data go through Occurrence, which may first switch to
 * another structure's record.
 */
#include <PRCRM_ASM_ProductOccurrenceLinkResolver.hxx>

#include <PRCSchema_ASM_FileStructureTree.hxx>
#include <PRCSchema_ASM_ProductOccurrence.hxx>
#include <PRCSchema_CompressedUniqueId.hxx>
#include <PRCSchema_FileIdentifier.hxx>

#include <algorithm>

namespace quarn::internal {

void PRCRM_ASM_ProductOccurrenceLinkResolver::Resolve()
{
  auto* occurrence = PRCSchema_AsMutable<PRCSchema_ASM_ProductOccurrence>(entity);
  const auto* tree = Tree<PRCSchema_ASM_FileStructureTree>();
  if (!occurrence || !tree) {
    return;
  }
  // Part number 3 takes entry 2; 0 becomes -1 in EntryOneBased and gives no link.
  if (PRCSchema_Handle part = EntryOneBased(tree->part_definitions, part_number)) {
    occurrence->part = part;
  }
  // The reading sized `sons` to the son numbers; the bound only guards against a list changed since.
  const std::size_t count = std::min(occurrence->sons.size(), son_numbers.size());
  for (std::size_t i = 0; i < count; ++i) {
    // A son that does not resolve leaves its slot alone, so the later sons keep their positions.
    if (PRCSchema_Handle son = Entry(tree->product_occurrences, son_numbers[i])) {
      occurrence->sons[i] = son;
    }
  }
  occurrence->prototype = Occurrence(prototype_number, prototype_file);
  occurrence->external_data = Occurrence(external_data_number, external_data_file);
}

PRCSchema_Handle PRCRM_ASM_ProductOccurrenceLinkResolver::Occurrence(std::uint32_t number,
                                                                     const PRCSchema_Handle& file) const
{
  if (number == 0) {
    return PRCSchema_Handle();
  }
  const PRCBase_FileStructureRecord* record = Record();
  const auto* identifier = PRCSchema_As<PRCSchema_FileIdentifier>(file);
  if (identifier && !identifier->in_same_file_structure) {
    const auto* id = PRCSchema_As<PRCSchema_CompressedUniqueId>(identifier->file_structure);
    // An identifier that matches no record gives null instead of falling back on the own
    // structure, where the same number would name an unrelated occurrence.
    record = id ? RecordWithIdentifier(id->id) : nullptr;
  }
  const auto* tree = record ? PRCSchema_As<PRCSchema_ASM_FileStructureTree>(record->tree) : nullptr;
  return tree ? OfClass<PRCSchema_ASM_ProductOccurrence>(EntryOneBased(tree->product_occurrences, number))
              : PRCSchema_Handle();
}

} // namespace quarn::internal
