/*
 * Holds a triangle tessellation as flat arrays shared by its faces, whose descriptors say where
 * their own data starts in the index lists.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A triangle tessellation: points, normals, index lists and one descriptor per face.

class PRCSchema_TESS_3D : public PRCSchema_TESS
{
public:
  static constexpr std::uint32_t TypeCode = 172;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
  bool has_faces = false;
  bool has_loops = false;
  bool must_recalculate_normals = false;
  // This and `crease_angle` carry stream values only when `must_recalculate_normals` is set.
  std::uint8_t normals_recalculation_flags = 0;
  double crease_angle = 0;
  Base_Vector<double> normal_coordinates;
  Base_Vector<std::uint32_t> wire_indexes;
  Base_Vector<std::uint32_t> triangulated_indexes;
  // Visitors reach these entities as children of the tessellation.
  PRCSchema_HandleList face_tessellations;
  Base_Vector<double> texture_coordinates;
};

} // namespace quarn::internal
