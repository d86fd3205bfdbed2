/*
 * Registers linked entities with the model and finds the records whose tables the derived
 * resolvers read. The file structure index is copied at construction, because Resolve runs after
 * the whole file is read, when the context's index may be another.
 */
#include <PRCRM_BaseLinkResolver.hxx>

#include <PRCRM_ParserContext.hxx>

namespace quarn::internal {

PRCRM_BaseLinkResolver::PRCRM_BaseLinkResolver(const PRCSchema_Handle& theEntity, PRCRM_ParserContext& theContext)
    : entity(theEntity), context(theContext),
      file_structure_index(static_cast<std::int32_t>(theContext.file_structure_index))
{
  // ~PRCBase_Model calls ReleaseLinks on the entities in this list; one left out could stay in a
  // cycle of handles.
  if (context.model && entity) {
    context.model->linked_entities.push_back(entity);
  }
}

PRCRM_BaseLinkResolver::~PRCRM_BaseLinkResolver() = default;

const PRCBase_FileStructureRecord* PRCRM_BaseLinkResolver::Record() const
{
  if (!context.model || file_structure_index < 0 ||
      static_cast<std::size_t>(file_structure_index) >= context.model->file_structures.size()) {
    return nullptr;
  }
  return &context.model->file_structures[static_cast<std::size_t>(file_structure_index)];
}

const PRCBase_FileStructureRecord* PRCRM_BaseLinkResolver::RecordWithIdentifier(const std::uint32_t (&id)[4]) const
{
  if (!context.model) {
    return nullptr;
  }
  // If two records carry the same identifier, the earlier one wins.
  for (const PRCBase_FileStructureRecord& record : context.model->file_structures) {
    if (record.file_structure_id[0] == id[0] && record.file_structure_id[1] == id[1] &&
        record.file_structure_id[2] == id[2] && record.file_structure_id[3] == id[3]) {
      return &record;
    }
  }
  return nullptr;
}

} // namespace quarn::internal
