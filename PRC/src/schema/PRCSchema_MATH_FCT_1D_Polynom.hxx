#pragma once

#include <PRCSchema_AbstractBases.hxx>

#include <Base_Memory.hxx>

#include <cstdint>

namespace quarn::internal {

// 1D polynomial: coefficients from the constant term up.
class PRCSchema_MATH_FCT_1D_Polynom : public PRCSchema_MATH
{
public:
  static constexpr std::uint32_t TypeCode = 902;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  Base_Vector<double> coefficients;
};

} // namespace quarn::internal
