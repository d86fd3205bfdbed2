/*
 * Reads a co-edge in stream order and leads visitors on to the edge it uses.
 */
#include <PRCSchema_TOPO_CoEdge.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_BaseTopology.hxx>
#include <PRCSchema_PtrCurve.hxx>
#include <PRCSchema_PtrTopology.hxx>

namespace quarn::internal {

void PRCSchema_TOPO_CoEdge::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  base = PRCRM_ReadEmbedded<PRCSchema_BaseTopology>(view, context);
  edge = PRCRM_ReadEmbedded<PRCSchema_PtrTopology>(view, context);
  uv_curve = PRCRM_ReadEmbedded<PRCSchema_PtrCurve>(view, context);
  orientation_with_loop = PRCRM_ReadCharacter(view);
  orientation_uv_with_loop = PRCRM_ReadCharacter(view);
  // Has to be read even though its value is not used here, because the next read starts where this
  // one stops.
  extra_index = PRCRM_ReadUnsigned(view);
}

void PRCSchema_TOPO_CoEdge::Accept(PRCBase_EntityVisitor& visitor) const
{
  // Only the edge is passed on as a child; a visitor that wants uv_curve takes it from the
  // co-edge.
  PRCBase_AcceptWithChildren(*this, visitor, [&] { PRCBase_AcceptChild(edge, visitor); });
}

} // namespace quarn::internal
