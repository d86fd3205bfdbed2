#pragma once

#include <PRCSchema_AbstractBases.hxx>
#include <PRCSchema_ControlPoint.hxx>

#include <Base_Memory.hxx>

#include <cstdint>

namespace quarn::internal {

// Boundary of a Blend02 surface: an intersection-like curve given by crossing points.
class PRCSchema_CRV_Blend02Boundary : public PRCSchema_CRV
{
public:
  static constexpr std::uint32_t TypeCode = 12;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  bool has_transformation = false;
  PRCSchema_Handle transformation; // PRCSchema_Transformation3D, or 2D on a 2D curve
  PRCSchema_Handle parameterization;
  PRCSchema_Handle surface; // PRCSchema_PtrSurface
  std::int32_t bound = 0;
  Base_Vector<PRCSchema_ControlPoint> crossing_points; // x, y, z
  double chord_error = 0;
  double angle_error = 0;
  PRCSchema_Handle bound_surface; // PRCSchema_PtrSurface
  bool sense_bound_surface = false;
  bool intersection_order = false;
  bool sense_intersection_order = false;
  double base_parameter = 0;
  double base_scale = 0;
  PRCSchema_ControlPoint start_limit_point;
  std::uint32_t start_limit_type = 0;
  PRCSchema_ControlPoint end_limit_point;
  std::uint32_t end_limit_type = 0;
};

} // namespace quarn::internal
