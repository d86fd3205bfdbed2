/*
 * Read leaves the view and the coedge untouched; Accept visits the coedge as a leaf, reaching no
 * neighbours.
 */
#include <PRCSchema_TOPO_CoEdge.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_TOPO_CoEdge::Read(PRCRM_BitView&, PRCRM_ParserContext&) {}

void PRCSchema_TOPO_CoEdge::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
