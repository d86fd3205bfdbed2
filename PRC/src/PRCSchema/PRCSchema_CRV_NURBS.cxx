/*
 * The curve's Read consumes nothing, so the next reader starts at the same bit; visitors get a
 * leaf.
 */
#include <PRCSchema_CRV_NURBS.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_CRV_NURBS::Read(PRCRM_BitView&, PRCRM_ParserContext&) {}

void PRCSchema_CRV_NURBS::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
