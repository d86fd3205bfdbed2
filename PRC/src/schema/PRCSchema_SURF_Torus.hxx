#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// Torus given by its major and minor radii, placed by its transformation.
class PRCSchema_SURF_Torus : public PRCSchema_SURF
{
public:
  static constexpr std::uint32_t TypeCode = 92;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  PRCSchema_Handle transformation;
  PRCSchema_Handle uv_parameterization;
  double major_radius = 0;
  double minor_radius = 0;
};

} // namespace quarn::internal
