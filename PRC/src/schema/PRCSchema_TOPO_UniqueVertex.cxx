/*
 * Reads a vertex as a base, one embedded point and an optional tolerance, and shows it to visitors
 * as a leaf.
 */
#include <PRCSchema_TOPO_UniqueVertex.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_BaseTopology.hxx>
#include <PRCSchema_Vector3D.hxx>

namespace quarn::internal {

void PRCSchema_TOPO_UniqueVertex::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  base = PRCRM_ReadEmbedded<PRCSchema_BaseTopology>(view, context);
  point = PRCRM_ReadEmbedded<PRCSchema_Vector3D>(view, context);
  have_tolerance = PRCRM_ReadBoolean(view);
  // When the flag is false no number is stored, and the tolerance keeps its initial 0.
  if (have_tolerance) {
    tolerance = PRCRM_ReadDouble(view);
  }
}

void PRCSchema_TOPO_UniqueVertex::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
