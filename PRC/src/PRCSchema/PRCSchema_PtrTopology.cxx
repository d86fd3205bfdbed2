/*
 * Read consumes no bits and sets no target; Accept shows the pointer as a leaf, without following
 * it.
 */
#include <PRCSchema_PtrTopology.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_PtrTopology::Read(PRCRM_BitView&, PRCRM_ParserContext&) {}

void PRCSchema_PtrTopology::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
