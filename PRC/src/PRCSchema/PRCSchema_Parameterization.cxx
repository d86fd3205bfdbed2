/*
 * Nothing is decoded here: the view keeps its position after Read, and Accept treats the
 * parameterization as a leaf.
 */
#include <PRCSchema_Parameterization.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_Parameterization::Read(PRCRM_BitView&, PRCRM_ParserContext&) {}

void PRCSchema_Parameterization::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
