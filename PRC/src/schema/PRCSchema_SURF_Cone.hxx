#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// Cone given by its bottom radius and semi-angle, placed by its transformation.
class PRCSchema_SURF_Cone : public PRCSchema_SURF
{
public:
  static constexpr std::uint32_t TypeCode = 81;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  PRCSchema_Handle transformation;
  PRCSchema_Handle uv_parameterization;
  double bottom_radius = 0;
  double semi_angle = 0;
};

} // namespace quarn::internal
