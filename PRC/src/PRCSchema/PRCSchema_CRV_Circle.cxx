/*
 * Passes a circle to a visitor under its concrete type, so the visitor can tell curves apart.
 */
#include <PRCSchema_CRV_Circle.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_CRV_Circle::Read(PRCRM_BitView&, PRCRM_ParserContext&) {}

void PRCSchema_CRV_Circle::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
