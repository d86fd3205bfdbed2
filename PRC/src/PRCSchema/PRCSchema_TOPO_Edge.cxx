/*
 * Reading an edge consumes no bits, and visiting it ends there, since Accept treats it as a leaf.
 */
#include <PRCSchema_TOPO_Edge.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_TOPO_Edge::Read(PRCRM_BitView&, PRCRM_ParserContext&) {}

void PRCSchema_TOPO_Edge::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
