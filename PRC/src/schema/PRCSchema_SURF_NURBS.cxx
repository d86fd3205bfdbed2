/*
 * Reads a NURBS surface from the bit stream and hands it to visitors as a leaf. The stream gives
 * the sizes first, as highest indices, then the points row by row, the two knot vectors and two
 * closing numbers. The sizes are weighed against the view's bits before any array is allocated.
 */
#include <PRCSchema_SURF_NURBS.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GeometryReading.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentSurface.hxx>

namespace quarn::internal {

void PRCSchema_SURF_NURBS::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  base = PRCRM_ReadEmbedded<PRCSchema_ContentSurface>(view, context);
  is_rational = PRCRM_ReadBoolean(view);
  degree_in_u = PRCRM_ReadUnsigned(view);
  degree_in_v = PRCRM_ReadUnsigned(view);
  highest_index_of_control_points_in_u = PRCRM_ReadUnsigned(view);
  highest_index_of_control_points_in_v = PRCRM_ReadUnsigned(view);
  highest_index_of_knots_in_u = PRCRM_ReadUnsigned(view);
  highest_index_of_knots_in_v = PRCRM_ReadUnsigned(view);

  // Counts are 64 bits wide because a highest index of 0xFFFFFFFF stands for 2^32 items, which 32
  // bits can't hold.
  const std::uint64_t rowCount = PRCRM_CountFromHighestIndex(highest_index_of_control_points_in_u);
  const std::uint64_t rowLength = PRCRM_CountFromHighestIndex(highest_index_of_control_points_in_v);
  const std::uint64_t knotCountU = PRCRM_CountFromHighestIndex(highest_index_of_knots_in_u);
  const std::uint64_t knotCountV = PRCRM_CountFromHighestIndex(highest_index_of_knots_in_v);
  // A surface's points always have z. A whole row is one item of the budget, so that the u × v
  // product is never formed: a row takes at most 2^32 · 8 · 2 bits.
  const std::uint64_t doublesPerPoint = is_rational ? 4 : 3;
  // The three takes stay ahead of the first resize; after it, a corrupt count could demand huge
  // memory first.
  PRCRM_BitBudget budget(view);
  // With 3 rows of 5 rational points, this takes 3 items of 5 · 4 = 20 minimal doubles.
  budget.Take(rowCount, rowLength * doublesPerPoint * PRCRM_MinDoubleBits);
  budget.Take(knotCountU, PRCRM_MinDoubleBits);
  budget.Take(knotCountV, PRCRM_MinDoubleBits);

  control_points.resize(static_cast<std::size_t>(rowCount));
  for (auto& row : control_points) {
    row.resize(static_cast<std::size_t>(rowLength));
    PRCRM_ReadControlPoints(view, true, is_rational, row.data(), rowLength);
  }
  knots_u.resize(static_cast<std::size_t>(knotCountU));
  for (double& knot : knots_u) {
    knot = PRCRM_ReadDouble(view);
  }
  knots_v.resize(static_cast<std::size_t>(knotCountV));
  for (double& knot : knots_v) {
    knot = PRCRM_ReadDouble(view);
  }
  knot_type = PRCRM_ReadUnsigned(view);
  surface_form = PRCRM_ReadUnsigned(view);
}

void PRCSchema_SURF_NURBS::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
