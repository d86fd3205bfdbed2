/*
 * Reads a vertex that is stored as a base and an array of points.
 */
#include <PRCSchema_TOPO_MultipleVertex.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GeometryReading.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_BaseTopology.hxx>

namespace quarn::internal {

void PRCSchema_TOPO_MultipleVertex::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  base = PRCRM_ReadEmbedded<PRCSchema_BaseTopology>(view, context);
  PRCRM_ReadPointArray(view, true, points);
}

void PRCSchema_TOPO_MultipleVertex::Accept(PRCBase_EntityVisitor& visitor) const
{
  // The points are held by value, not through handles, so the vertex is a leaf.
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
