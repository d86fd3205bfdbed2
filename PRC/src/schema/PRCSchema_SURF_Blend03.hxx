#pragma once

#include <PRCSchema_AbstractBases.hxx>
#include <PRCSchema_ControlPoint.hxx>

#include <Base_Memory.hxx>

#include <cstdint>

namespace quarn::internal {

// Blend given by sections: per element three rail points with their derivatives.
class PRCSchema_SURF_Blend03 : public PRCSchema_SURF
{
public:
  static constexpr std::uint32_t TypeCode = 79;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  bool has_transformation = false;
  PRCSchema_Handle transformation;
  PRCSchema_Handle uv_parameterization;
  Base_Vector<double> parameters;
  Base_Vector<std::int32_t> multiplicities;
  // Three vectors per element: rail curve 1, rail curve 2, center curve.
  Base_Vector<PRCSchema_ControlPoint> points;
  Base_Vector<double> rail_2_angles;
  Base_Vector<PRCSchema_ControlPoint> tangents;
  Base_Vector<double> rail_2_derivatives;
  Base_Vector<PRCSchema_ControlPoint> second_derivatives;
  Base_Vector<double> rail_2_second_derivatives;
  double rail_2_parameter = 0;
  double trim_v_min = 0;
  double trim_v_max = 0;
  Base_Vector<double> supplemental;
};

} // namespace quarn::internal
