/*
 * Reads a quotient as two typed functions, numerator first, and stores the pair without carrying
 * out the division.
 */
#include <PRCSchema_MATH_FCT_1D_Fraction.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_MATH_FCT_1D_Fraction::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  numerator = PRCRM_ReadTyped(view, context);
  denominator = PRCRM_ReadTyped(view, context);
}

void PRCSchema_MATH_FCT_1D_Fraction::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
