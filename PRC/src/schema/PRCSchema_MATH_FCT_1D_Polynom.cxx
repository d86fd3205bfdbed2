/*
 * Reads a polynomial as one array of doubles, constant term first: 1, 0, 2 stands for 1 + 2x^2.
 */
#include <PRCSchema_MATH_FCT_1D_Polynom.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_MATH_FCT_1D_Polynom::Read(PRCRM_BitView& view, PRCRM_ParserContext& /*context*/)
{
  PRCRM_ReadValueArray(view, coefficients);
}

void PRCSchema_MATH_FCT_1D_Polynom::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
