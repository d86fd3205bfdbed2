#include <PRCSchema_TOPO_BrepData.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_TOPO_BrepData::Read(PRCRM_BitView&, PRCRM_ParserContext&) {}

void PRCSchema_TOPO_BrepData::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
