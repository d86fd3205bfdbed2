#pragma once

#include <PRCSchema_AbstractBases.hxx>

#include <cstdint>

namespace quarn::internal {

// Curve given in the parameter space of a surface.
class PRCSchema_CRV_OnSurface : public PRCSchema_CRV
{
public:
  static constexpr std::uint32_t TypeCode = 16;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  bool has_transformation = false;
  PRCSchema_Handle transformation; // PRCSchema_Transformation3D, or 2D on a 2D curve
  PRCSchema_Handle parameterization;
  double tolerance = 0;
  PRCSchema_Handle uv_curve; // PRCSchema_PtrCurve
  PRCSchema_Handle surface;  // PRCSchema_PtrSurface
  PRCSchema_Handle uv_domain;
};

} // namespace quarn::internal
