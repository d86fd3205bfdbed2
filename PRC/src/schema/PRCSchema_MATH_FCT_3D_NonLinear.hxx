#pragma once

#include <PRCSchema_AbstractBases.hxx>

#include <cstdint>

namespace quarn::internal {

// Composition of two 3D functions with a coefficient.
class PRCSchema_MATH_FCT_3D_NonLinear : public PRCSchema_MATH
{
public:
  static constexpr std::uint32_t TypeCode = 912;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle left_transformation;
  PRCSchema_Handle right_transformation;
  double d2 = 0;
};

} // namespace quarn::internal
