/*
 * Holds a NURBS surface as it stands in the stream: degrees, highest indices, a grid of control
 * points and one knot vector per direction.
 */
#pragma once

#include <Base_Memory.hxx>
#include <PRCSchema_AbstractBases.hxx>
#include <PRCSchema_ControlPoint.hxx>

namespace quarn::internal {

// NURBS surface; control points are stored u-major, one row per u index.
class PRCSchema_SURF_NURBS : public PRCSchema_SURF
{
public:
  static constexpr std::uint32_t TypeCode = 80;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  bool is_rational = false;
  std::uint32_t degree_in_u = 0;
  std::uint32_t degree_in_v = 0;
  // This and the next three are highest indices, not counts: 3 here means 4 rows in
  // `control_points`.
  std::uint32_t highest_index_of_control_points_in_u = 0;
  std::uint32_t highest_index_of_control_points_in_v = 0;
  std::uint32_t highest_index_of_knots_in_u = 0;
  std::uint32_t highest_index_of_knots_in_v = 0;
  // Addressed as `control_points[u][v]`; after a read, the rows are equally long.
  Base_Vector<Base_Vector<PRCSchema_ControlPoint>> control_points;
  Base_Vector<double> knots_u;
  Base_Vector<double> knots_v;
  std::uint32_t knot_type = 0;
  std::uint32_t surface_form = 0;
};

} // namespace quarn::internal
