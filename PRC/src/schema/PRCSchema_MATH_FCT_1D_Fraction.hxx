/*
 * Pairs the handles of a numerator and a denominator that Read fills from typed entities; the
 * static types do not say which functions they are.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>

#include <cstdint>

namespace quarn::internal {

// Quotient of two 1D functions.
class PRCSchema_MATH_FCT_1D_Fraction : public PRCSchema_MATH
{
public:
  static constexpr std::uint32_t TypeCode = 904;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle numerator;
  PRCSchema_Handle denominator;
};

} // namespace quarn::internal
