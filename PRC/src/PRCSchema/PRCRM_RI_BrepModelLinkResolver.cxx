/*
 * Finds a B-rep model's body in two steps, because the body number counts only within the
 * topological context that the context number selects.
 */
#include <PRCRM_RI_BrepModelLinkResolver.hxx>

#include <PRCSchema_ASM_FileStructureGeometry.hxx>
#include <PRCSchema_RI_BrepModel.hxx>
#include <PRCSchema_TOPO_Context.hxx>

namespace quarn::internal {

void PRCRM_RI_BrepModelLinkResolver::Resolve()
{
  auto* item = PRCSchema_AsMutable<PRCSchema_RI_BrepModel>(entity);
  const auto* geometry = GeometrySection<PRCSchema_ASM_FileStructureGeometry>();
  if (!item || !geometry || !item->has_brep_data) {
    return;
  }
  const auto* topology = PRCSchema_As<PRCSchema_TOPO_Context>(EntryOneBased(geometry->contexts, context_number));
  if (!topology) {
    return;
  }
  // Context 2 with body 1 means entry 0 of the bodies in contexts entry 1.
  if (PRCSchema_Handle body = EntryOneBased(topology->bodies, body_number)) {
    item->body = body;
  }
}

} // namespace quarn::internal
