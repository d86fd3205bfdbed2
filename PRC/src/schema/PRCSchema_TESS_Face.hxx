#pragma once

#include <PRCSchema_AbstractBases.hxx>
#include <PRCSchema_VertexColors.hxx>

namespace quarn::internal {

// Descriptor of one face of a triangle tessellation: where its data stands in the tessellation's
// index lists, what kinds of data it holds, its line styles and vertex colours.

class PRCSchema_TESS_Face : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 174;

  // Kinds of `used_entities_flag`. Their sizes follow one another in `sizes_triangulated` in the
  // order of these bits, lowest first: triangles take one entry (the number of triangles), fans and
  // strips one entry with their number and then one entry per fan or strip with its vertex count.
  static constexpr std::uint32_t KindPolyface = 0x0001;
  static constexpr std::uint32_t KindTriangles = 0x0002;
  static constexpr std::uint32_t KindFans = 0x0004;
  static constexpr std::uint32_t KindStrips = 0x0008;
  static constexpr std::uint32_t KindsOneNormal = 0x00F0;
  static constexpr std::uint32_t KindPolyfaceTextured = 0x0100;
  static constexpr std::uint32_t KindTrianglesTextured = 0x0200;
  static constexpr std::uint32_t KindFansTextured = 0x0400;
  static constexpr std::uint32_t KindStripsTextured = 0x0800;
  static constexpr std::uint32_t KindsOneNormalTextured = 0xF000;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  // The number of vertices of the face's triangles, fans and strips, which is the number of its
  // vertex colours. Throws PRCBase_Exception for kinds whose vertex count is not known (polyfaces,
  // one-normal kinds) and when `sizes_triangulated` is shorter than its kinds need.
  std::uint64_t TriangulatedVertexCount() const;

  PRCSchema_HandleList line_attribute_styles; // one slot per line attribute, linked after the parse
  std::uint32_t start_wire = 0;
  Base_Vector<std::uint32_t> sizes_wire;
  std::uint32_t used_entities_flag = 0;
  std::uint32_t start_triangulated = 0;
  Base_Vector<std::uint32_t> sizes_triangulated;
  std::uint32_t number_of_texture_coordinate_indexes = 0;
  bool has_vertex_colors = false;
  bool is_rgba = false;
  bool vertex_color_flag_2 = false; // the colours are stored in an optimised form (refused)
  bool vertex_color_flag_3 = false; // not stored by faces: stays false
  // One cell per vertex of the face's triangles, fans and strips, in the order of their data.
  Base_Vector<PRCSchema_ColorCell> vertex_colors;
  std::uint32_t behaviour = 0;
};

} // namespace quarn::internal
