/*
 * Reads a wire edge as a base, a 3D curve and an optional trim interval. Unlike an ordinary edge
 * it stores no vertices.
 */
#include <PRCSchema_TOPO_WireEdge.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_BaseTopology.hxx>
#include <PRCSchema_Interval.hxx>
#include <PRCSchema_PtrCurve.hxx>

namespace quarn::internal {

void PRCSchema_TOPO_WireEdge::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  base = PRCRM_ReadEmbedded<PRCSchema_BaseTopology>(view, context);
  curve_3d = PRCRM_ReadEmbedded<PRCSchema_PtrCurve>(view, context);
  has_curve_trim_interval = PRCRM_ReadBoolean(view);
  if (has_curve_trim_interval) {
    curve_trim_interval = PRCRM_ReadEmbedded<PRCSchema_Interval>(view, context);
  }
}

void PRCSchema_TOPO_WireEdge::Accept(PRCBase_EntityVisitor& visitor) const
{
  // With no vertices to go on to, the edge is a leaf; its curve is not visited from here.
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
