#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// Parameter domain of a surface and the affine maps applied to u and v.
class PRCSchema_UVParameterization : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2027;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  bool swap_uv = false;
  PRCSchema_Handle uv_domain;
  double u_coeff_a = 0;
  double v_coeff_a = 0;
  double u_coeff_b = 0;
  double v_coeff_b = 0;
};

} // namespace quarn::internal
