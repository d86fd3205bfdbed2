/*
 * Holds a sum of functions as two parallel lists, where coefficients[i] belongs to functions[i];
 * Read appends to both, so it expects a fresh object.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>

#include <Base_Memory.hxx>

#include <cstdint>

namespace quarn::internal {

// Weighted sum of 1D functions.
class PRCSchema_MATH_FCT_1D_Combination : public PRCSchema_MATH
{
public:
  static constexpr std::uint32_t TypeCode = 906;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  Base_Vector<double> coefficients;
  PRCSchema_HandleList functions;
};

} // namespace quarn::internal
