/*
 * Sends visitors into each file structure's root occurrence and releases the links between
 * entities on destruction.
 */
#include <PRCBase_Model.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCSchema_ASM_FileStructure.hxx>
#include <PRCSchema_ASM_FileStructureTree.hxx>

namespace quarn::internal {

PRCBase_Model::PRCBase_Model() = default;
PRCBase_Model::~PRCBase_Model()
{
  // Runs before the members are destroyed, so the handles in the list still hold their entities.
  for (const PRCSchema_Handle& entity : linked_entities) {
    entity->ReleaseLinks();
  }
}

void PRCBase_Model::Accept(PRCBase_EntityVisitor& visitor) const
{
  for (const PRCBase_FileStructureRecord& record : file_structures) {
    const auto* tree = PRCSchema_As<PRCSchema_ASM_FileStructureTree>(record.tree);
    if (!tree) {
      // A missing tree skips just this file structure; later ones are still visited.
      continue;
    }
    const auto* internal = PRCSchema_As<PRCSchema_ASM_FileStructure>(tree->internal_data);
    if (internal && internal->root_product_occurrence) {
      internal->root_product_occurrence->Accept(visitor);
    }
  }
}

} // namespace quarn::internal
