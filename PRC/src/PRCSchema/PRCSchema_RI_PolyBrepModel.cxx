/*
 * The view stands at the same bit before and after Read, and the model is visited as a leaf.
 */
#include <PRCSchema_RI_PolyBrepModel.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_RI_PolyBrepModel::Read(PRCRM_BitView&, PRCRM_ParserContext&) {}

void PRCSchema_RI_PolyBrepModel::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
