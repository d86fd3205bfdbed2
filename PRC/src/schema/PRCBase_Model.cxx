/*
 * Walks the product structure of a parsed model and takes its links apart at the end. Accept asks
 * ModelFileRoots for a list and turns to the file structures' trees when it gets null, so a partly
 * resolved list is never walked.
 */
#include <PRCBase_Model.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCSchema_ASM_FileStructure.hxx>
#include <PRCSchema_ASM_FileStructureTree.hxx>
#include <PRCSchema_ASM_ModelFile.hxx>

namespace quarn::internal {

PRCBase_Model::PRCBase_Model() = default;
PRCBase_Model::~PRCBase_Model()
{
  // Handles are counted, so a cycle of links would outlive the model's members. No null test is
  // needed while PRCRM_BaseLinkResolver, which adds only non-null entities, fills the list.
  for (const PRCSchema_Handle& entity : linked_entities) {
    entity->ReleaseLinks();
  }
}

const PRCSchema_HandleList* PRCBase_Model::ModelFileRoots() const
{
  const auto* modelFile = PRCSchema_As<PRCSchema_ASM_ModelFile>(model_file);
  if (!modelFile || modelFile->roots.empty()) {
    return nullptr;
  }
  for (const PRCSchema_Handle& root : modelFile->roots) {
    if (!root) {
      return nullptr;
    }
  }
  return &modelFile->roots;
}

void PRCBase_Model::Accept(PRCBase_EntityVisitor& visitor) const
{
  if (const PRCSchema_HandleList* roots = ModelFileRoots()) {
    for (const PRCSchema_Handle& root : *roots) {
      root->Accept(visitor);
    }
    return;
  }
  for (const PRCBase_FileStructureRecord& record : file_structures) {
    const auto* tree = PRCSchema_As<PRCSchema_ASM_FileStructureTree>(record.tree);
    if (!tree) {
      continue;
    }
    const auto* internal = PRCSchema_As<PRCSchema_ASM_FileStructure>(tree->internal_data);
    if (internal && internal->root_product_occurrence) {
      internal->root_product_occurrence->Accept(visitor);
    }
  }
}

} // namespace quarn::internal
