/*
 * Hands the topology block to a visitor as a const object under its own concrete type.
 */
#include <PRCSchema_BaseTopology.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_BaseTopology::Read(PRCRM_BitView&, PRCRM_ParserContext&) {}

void PRCSchema_BaseTopology::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
