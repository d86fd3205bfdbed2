/*
 * Fills the model file's `roots` by following each reference from its unique id to a file
 * structure record, then to that record's tree and an occurrence in it.
 */
#include <PRCRM_ASM_ModelFileLinkResolver.hxx>

#include <PRCSchema_ASM_FileStructureTree.hxx>
#include <PRCSchema_ASM_ModelFile.hxx>
#include <PRCSchema_ASM_ProductOccurrence.hxx>
#include <PRCSchema_CompressedUniqueId.hxx>
#include <PRCSchema_ProductOccurrenceReference.hxx>

namespace quarn::internal {

void PRCRM_ASM_ModelFileLinkResolver::Resolve()
{
  auto* modelFile = PRCSchema_AsMutable<PRCSchema_ASM_ModelFile>(entity);
  if (!modelFile) {
    return;
  }
  // One null slot per reference keeps the positions equal. A chain that breaks at some step leaves
  // its slot null, and PRCBase_Model::ModelFileRoots then refuses the whole list.
  modelFile->roots.assign(modelFile->root_product_occurrences.size(), PRCSchema_Handle());
  for (std::size_t i = 0; i < modelFile->root_product_occurrences.size(); ++i) {
    const auto* reference = PRCSchema_As<PRCSchema_ProductOccurrenceReference>(modelFile->root_product_occurrences[i]);
    const auto* id = reference ? PRCSchema_As<PRCSchema_CompressedUniqueId>(reference->file_structure) : nullptr;
    const PRCBase_FileStructureRecord* record = id ? RecordWithIdentifier(id->id) : nullptr;
    const auto* tree = record ? PRCSchema_As<PRCSchema_ASM_FileStructureTree>(record->tree) : nullptr;
    if (tree) {
      modelFile->roots[i] = OfClass<PRCSchema_ASM_ProductOccurrence>(
          EntryOneBased(tree->product_occurrences, reference->product_occurrence_number));
    }
  }
}

} // namespace quarn::internal
