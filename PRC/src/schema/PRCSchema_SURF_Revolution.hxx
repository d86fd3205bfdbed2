/*
 * Describes a surface of revolution by a tolerance, a frame held by value and a handle to the
 * curve.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>
#include <PRCSchema_ControlPoint.hxx>

#include <cstdint>

namespace quarn::internal {

// Base curve revolved about an axis through an origin.
class PRCSchema_SURF_Revolution : public PRCSchema_SURF
{
public:
  static constexpr std::uint32_t TypeCode = 89;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  bool has_transformation = false;
  PRCSchema_Handle transformation;
  PRCSchema_Handle uv_parameterization;
  double tolerance = 0;
  // The frame is an origin and two axis vectors; a third direction has no member. The three are
  // read without weights.
  PRCSchema_ControlPoint origin;
  PRCSchema_ControlPoint x_axis;
  PRCSchema_ControlPoint y_axis;
  PRCSchema_Handle base_curve; // PRCSchema_PtrCurve
};

} // namespace quarn::internal
