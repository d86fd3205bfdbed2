/*
 * Declares a function entity that holds five double parameters, zero until Read fills them; it has
 * no evaluation method, only public fields.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>

#include <cstdint>

namespace quarn::internal {

// 1D arctangent-of-cosine function.
class PRCSchema_MATH_FCT_1D_ArctanCos : public PRCSchema_MATH
{
public:
  static constexpr std::uint32_t TypeCode = 905;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  double a = 0;
  double amplitude = 0;
  double frequency = 0;
  double phase = 0;
  double e = 0;
};

} // namespace quarn::internal
