/*
 * No bits are consumed for a material, and no field is set; Accept passes it on as a leaf.
 */
#include <PRCSchema_GRAPH_Material.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_GRAPH_Material::Read(PRCRM_BitView&, PRCRM_ParserContext&) {}

void PRCSchema_GRAPH_Material::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
