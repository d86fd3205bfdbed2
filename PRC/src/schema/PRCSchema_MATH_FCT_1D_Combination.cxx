/*
 * Reads a weighted sum of functions, stored as a count and then coefficient and function pairs,
 * into two parallel lists.
 */
#include <PRCSchema_MATH_FCT_1D_Combination.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GeometryReading.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_MATH_FCT_1D_Combination::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  // A term takes at least a Double and a type code.
  const std::uint32_t count = PRCRM_ReadCount(view, PRCRM_MinDoubleBits + 2);
  coefficients.reserve(count);
  functions.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    // Both lists grow in the same pass, so coefficients[i] weighs functions[i]; a count of 2 is
    // read as c0, f0, c1, f1.
    coefficients.push_back(PRCRM_ReadDouble(view));
    functions.push_back(PRCRM_ReadTyped(view, context));
  }
}

void PRCSchema_MATH_FCT_1D_Combination::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
