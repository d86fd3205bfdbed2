/*
 * Reads an edge, whose trim interval and tolerance are present only when a flag says so, and leads
 * visitors to its two end vertices.
 */
#include <PRCSchema_TOPO_Edge.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_BaseTopology.hxx>
#include <PRCSchema_Interval.hxx>
#include <PRCSchema_PtrCurve.hxx>
#include <PRCSchema_PtrTopology.hxx>

namespace quarn::internal {

void PRCSchema_TOPO_Edge::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  base = PRCRM_ReadEmbedded<PRCSchema_BaseTopology>(view, context);
  curve_3d = PRCRM_ReadEmbedded<PRCSchema_PtrCurve>(view, context);
  has_curve_trim_interval = PRCRM_ReadBoolean(view);
  // Without the flag no interval is stored, the handle stays null and the start vertex follows
  // directly.
  if (has_curve_trim_interval) {
    curve_trim_interval = PRCRM_ReadEmbedded<PRCSchema_Interval>(view, context);
  }
  vertex_start = PRCRM_ReadEmbedded<PRCSchema_PtrTopology>(view, context);
  vertex_end = PRCRM_ReadEmbedded<PRCSchema_PtrTopology>(view, context);
  have_tolerance = PRCRM_ReadBoolean(view);
  if (have_tolerance) {
    tolerance = PRCRM_ReadDouble(view);
  }
}

void PRCSchema_TOPO_Edge::Accept(PRCBase_EntityVisitor& visitor) const
{
  // The start vertex is visited before the end vertex. The curve and its interval are not visited
  // as children.
  PRCBase_AcceptWithChildren(*this, visitor, [&] {
    PRCBase_AcceptChild(vertex_start, visitor);
    PRCBase_AcceptChild(vertex_end, visitor);
  });
}

} // namespace quarn::internal
