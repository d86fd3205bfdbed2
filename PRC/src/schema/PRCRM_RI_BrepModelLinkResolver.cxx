/*
 * Finds the body of a B-rep model or curve item in two steps, context first and then body, and
 * stores it in the entity.
 */
#include <PRCRM_RI_BrepModelLinkResolver.hxx>

#include <PRCSchema_ASM_FileStructureGeometry.hxx>
#include <PRCSchema_RI_BrepModel.hxx>
#include <PRCSchema_RI_Curve.hxx>
#include <PRCSchema_TOPO_Context.hxx>

namespace quarn::internal {

void PRCRM_RI_BrepModelLinkResolver::Resolve()
{
  // Stays null when the entity is neither class or has no B-rep data, which ends the work below.
  PRCSchema_Handle* body = nullptr;
  if (auto* model = PRCSchema_AsMutable<PRCSchema_RI_BrepModel>(entity); model && model->has_brep_data) {
    body = &model->body;
  } else if (auto* curve = PRCSchema_AsMutable<PRCSchema_RI_Curve>(entity); curve && curve->has_brep_data) {
    body = &curve->body;
  }
  const auto* geometry = GeometrySection<PRCSchema_ASM_FileStructureGeometry>();
  if (!body || !geometry) {
    return;
  }
  // Context 2 with body 1 gives bodies entry 0 of contexts entry 1.
  const auto* topology = PRCSchema_As<PRCSchema_TOPO_Context>(EntryOneBased(geometry->contexts, context_number));
  if (!topology) {
    return;
  }
  if (PRCSchema_Handle found = EntryOneBased(topology->bodies, body_number)) {
    *body = found;
  }
}

} // namespace quarn::internal
