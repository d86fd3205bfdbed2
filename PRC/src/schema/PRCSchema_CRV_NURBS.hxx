/*
 * Keeps the highest indices as read beside the vectors they size, so code that changes a vector's
 * length must change its index too.
 */
#pragma once

#include <Base_Memory.hxx>
#include <PRCSchema_AbstractBases.hxx>
#include <PRCSchema_ControlPoint.hxx>

namespace quarn::internal {

// NURBS curve, 2D or 3D, rational or not.
class PRCSchema_CRV_NURBS : public PRCSchema_CRV
{
public:
  static constexpr std::uint32_t TypeCode = 13;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  bool is_rational = false;
  std::uint32_t degree = 0;
  std::uint32_t highest_index_of_control_points = 0;
  std::uint32_t highest_index_of_knots = 0;
  // z is read only on a 3D curve and the weight only when is_rational is set.
  Base_Vector<PRCSchema_ControlPoint> control_points;
  Base_Vector<double> knots;
  std::uint32_t knot_type = 0;
  std::uint32_t curve_form = 0;
};

} // namespace quarn::internal
