#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// Parameter range of a curve and the affine map applied to its parameter.
class PRCSchema_Parameterization : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2026;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle interval;
  double coeff_a = 0;
  double coeff_b = 0;
};

} // namespace quarn::internal
