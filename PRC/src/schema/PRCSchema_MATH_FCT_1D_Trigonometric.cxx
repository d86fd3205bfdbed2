/*
 * Reads the four parameters of a sinusoid and shows it to visitors as a leaf.
 */
#include <PRCSchema_MATH_FCT_1D_Trigonometric.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_MATH_FCT_1D_Trigonometric::Read(PRCRM_BitView& view, PRCRM_ParserContext& /*context*/)
{
  amplitude = PRCRM_ReadDouble(view);
  // Phase comes before frequency here, the reverse of the order in the ArctanCos reader.
  phase = PRCRM_ReadDouble(view);
  frequency = PRCRM_ReadDouble(view);
  dc_offset = PRCRM_ReadDouble(view);
}

void PRCSchema_MATH_FCT_1D_Trigonometric::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
