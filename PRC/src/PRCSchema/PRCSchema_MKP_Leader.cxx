/*
 * A leader takes no bits from the stream when read, and a visitor is given it without any
 * children.
 */
#include <PRCSchema_MKP_Leader.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_MKP_Leader::Read(PRCRM_BitView&, PRCRM_ParserContext&) {}

void PRCSchema_MKP_Leader::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
