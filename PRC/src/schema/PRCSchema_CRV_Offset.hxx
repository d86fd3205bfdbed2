#pragma once

#include <PRCSchema_AbstractBases.hxx>
#include <PRCSchema_ControlPoint.hxx>

#include <cstdint>

namespace quarn::internal {

// Curve at a constant distance from a base curve, in the plane of a normal.
class PRCSchema_CRV_Offset : public PRCSchema_CRV
{
public:
  static constexpr std::uint32_t TypeCode = 23;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  bool has_transformation = false;
  PRCSchema_Handle transformation; // PRCSchema_Transformation3D, or 2D on a 2D curve
  PRCSchema_Handle parameterization;
  PRCSchema_Handle base_curve; // PRCSchema_PtrCurve
  PRCSchema_ControlPoint offset_plane_normal;
  double offset_distance = 0;
};

} // namespace quarn::internal
