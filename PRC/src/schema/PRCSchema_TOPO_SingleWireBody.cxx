/*
 * Reads an uncompressed wire body, which is a base, a behaviour byte and a reference to one edge,
 * and leads visitors on to that edge.
 */
#include <PRCSchema_TOPO_SingleWireBody.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_BaseTopology.hxx>
#include <PRCSchema_PtrTopology.hxx>

namespace quarn::internal {

void PRCSchema_TOPO_SingleWireBody::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  base = PRCRM_ReadEmbedded<PRCSchema_BaseTopology>(view, context);
  behaviour = PRCRM_ReadCharacter(view);
  // Read through PRCSchema_PtrTopology, so the handle does not point straight at the wire edge.
  wire_edge = PRCRM_ReadEmbedded<PRCSchema_PtrTopology>(view, context);
}

void PRCSchema_TOPO_SingleWireBody::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptWithChildren(*this, visitor, [&] { PRCBase_AcceptChild(wire_edge, visitor); });
}

} // namespace quarn::internal
