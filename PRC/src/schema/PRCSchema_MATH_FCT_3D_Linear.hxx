#pragma once

#include <PRCSchema_AbstractBases.hxx>

#include <cstdint>

namespace quarn::internal {

// 3D affine map: a 3x3 matrix, row after row, then a translation.
class PRCSchema_MATH_FCT_3D_Linear : public PRCSchema_MATH
{
public:
  static constexpr std::uint32_t TypeCode = 911;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  double matrix[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  double translation[3] = {0, 0, 0};
};

} // namespace quarn::internal
