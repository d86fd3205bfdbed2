#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// Plane of its transformation, with its parameter domain and the affine maps of u and v.
class PRCSchema_SURF_Plane : public PRCSchema_SURF
{
public:
  static constexpr std::uint32_t TypeCode = 86;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  PRCSchema_Handle transformation;
  PRCSchema_Handle uv_domain;
  double u_coeff_a = 0;
  double v_coeff_a = 0;
  double u_coeff_b = 0;
  double v_coeff_b = 0;
};

} // namespace quarn::internal
