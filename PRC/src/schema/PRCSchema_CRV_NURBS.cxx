/*
 * Reads a NURBS curve. It embeds PRCSchema_ContentCurve directly and has no transformation or
 * parameterization, unlike the curves that go through PRCRM_ReadParameterizedCurve. The flags and
 * indices come first because the point layout and both array sizes depend on them.
 */
#include <PRCSchema_CRV_NURBS.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GeometryReading.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentCurve.hxx>

namespace quarn::internal {

void PRCSchema_CRV_NURBS::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  base = PRCRM_ReadEmbedded<PRCSchema_ContentCurve>(view, context);
  const PRCSchema_ContentCurve* content = PRCSchema_As<PRCSchema_ContentCurve>(base);
  // PRCSchema_As gives null for an empty handle or another class, and the points are then read
  // without z.
  const bool hasZ = content && content->is_3d;
  is_rational = PRCRM_ReadBoolean(view);
  degree = PRCRM_ReadUnsigned(view);
  highest_index_of_control_points = PRCRM_ReadUnsigned(view);
  highest_index_of_knots = PRCRM_ReadUnsigned(view);

  // The stream stores highest indices, not counts: index 3 stands for 4 points. 64 bits leave room
  // for one more than the largest 32-bit index.
  const std::uint64_t pointCount = PRCRM_CountFromHighestIndex(highest_index_of_control_points);
  const std::uint64_t knotCount = PRCRM_CountFromHighestIndex(highest_index_of_knots);
  // x and y, plus z on a 3D curve, plus a weight on a rational one: 4 for a rational 3D curve, 2
  // for a plain 2D one.
  const std::uint64_t doublesPerPoint = 2 + (hasZ ? 1 : 0) + (is_rational ? 1 : 0);
  // Points and knots draw on one budget before either vector is sized; moving a resize above these
  // calls would let a stored index alone set the size of the allocation.
  PRCRM_BitBudget budget(view);
  budget.Take(pointCount, doublesPerPoint * PRCRM_MinDoubleBits);
  budget.Take(knotCount, PRCRM_MinDoubleBits);

  control_points.resize(static_cast<std::size_t>(pointCount));
  PRCRM_ReadControlPoints(view, hasZ, is_rational, control_points.data(), pointCount);
  knots.resize(static_cast<std::size_t>(knotCount));
  for (double& knot : knots) {
    knot = PRCRM_ReadDouble(view);
  }
  knot_type = PRCRM_ReadUnsigned(view);
  curve_form = PRCRM_ReadUnsigned(view);
}

void PRCSchema_CRV_NURBS::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
