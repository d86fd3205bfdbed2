/*
 * Reads the five parameters of an arctangent-of-cosine function, which is stored here and not
 * evaluated.
 */
#include <PRCSchema_MATH_FCT_1D_ArctanCos.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_MATH_FCT_1D_ArctanCos::Read(PRCRM_BitView& view, PRCRM_ParserContext& /*context*/)
{
  // Five doubles in a row look alike in the stream, so swapping two reads would silently swap
  // their values.
  a = PRCRM_ReadDouble(view);
  amplitude = PRCRM_ReadDouble(view);
  frequency = PRCRM_ReadDouble(view);
  phase = PRCRM_ReadDouble(view);
  e = PRCRM_ReadDouble(view);
}

void PRCSchema_MATH_FCT_1D_ArctanCos::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
