/*
 * Holds a sinusoid as four doubles, declared in the order Read takes them from the stream, with
 * phase ahead of frequency.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>

#include <cstdint>

namespace quarn::internal {

// 1D sinusoid.
class PRCSchema_MATH_FCT_1D_Trigonometric : public PRCSchema_MATH
{
public:
  static constexpr std::uint32_t TypeCode = 903;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  double amplitude = 0;
  double phase = 0;
  double frequency = 0;
  double dc_offset = 0;
};

} // namespace quarn::internal
