#pragma once
// Reading and rebuilding of the highly compressed triangle tessellation (type 173).
//
// The fields are read in stream order with every count checked against the bits that remain; the
// rebuild then replays the writer's traversal over them. The rebuild reproduces the writer's floating
// point arithmetic operation for operation (single-precision squared lengths refined by Newton steps,
// Taylor sine and cosine): its sources are compiled without contraction and without fast-math, because a
// single rounding difference flips the winding of a near-degenerate triangle and derails the traversal.

#include <Base_Memory.hxx>
#include <PRCRM_BitView.hxx>

#include <cstdint>
#include <string>

namespace quarn::internal {

// The fields of one compressed tessellation, named as in the format. Bit arrays hold one 0 or 1 a byte.
struct QUARN_EXPORT PRCRM_CompressedTessellationFields {
  bool is_calculated = false;
  bool has_faces = false;
  double tolerance = 0;
  float origin[3] = {0, 0, 0};
  Base_Vector<std::int32_t> point_array;       // three values per encoded point
  Base_Vector<std::uint8_t> edge_status_array; // 2-bit values
  Base_Vector<std::int32_t> triangle_face_array;
  Base_Vector<std::uint8_t> points_is_reference_array;
  Base_Vector<std::int32_t> point_reference_array;
  bool must_recalculate_normals = false;
  Base_Vector<std::uint8_t> normal_is_reversed;
  double crease_angle = 0; // degrees
  std::uint8_t normals_recalculation_flags = 0;
  std::uint8_t normal_angle_number_of_bits = 0;
  Base_Vector<std::uint8_t> normal_binary_data;
  Base_Vector<std::uint16_t> normal_angle_array;
  Base_Vector<std::uint8_t> is_face_planar;
  bool is_point_color = false;
  Base_Vector<std::uint8_t> is_point_color_on_face;
  Base_Vector<std::uint8_t> point_color_array; // 5 a corner: alpha flag, red, green, blue, alpha
  bool is_multiple_line_attribute = false;
  Base_Vector<std::uint8_t> is_multiple_line_attribute_on_face;
  Base_Vector<std::uint16_t> line_attribute_array; // style numbers, 1-based, 0 for none
  bool no_texture = true;
  // The texture block: one bit a corner of the textured triangles (bit i is bit i mod 8 of byte i / 8),
  // then the coordinates those bits draw on.
  Base_Vector<std::uint8_t> texture_data;   // 4 bytes a word
  std::uint32_t texture_data_last_bits = 0; // bits used in the last word
  Base_Vector<std::uint32_t> texture_reference_array;
  double texture_parameter_tolerance = 0;
  Base_Vector<float> texture_parameters; // u, v of each coordinate
  bool all_faces_have_texture = false;
  Base_Vector<std::uint8_t> face_has_texture;
  bool has_behaviours = false;
  Base_Vector<std::uint8_t> behaviours_array;

  // Derived counts: triangles and faces.
  std::uint32_t TriangleCount() const { return static_cast<std::uint32_t>(triangle_face_array.size()); }
  std::uint32_t face_count = 0;
};

// The rebuilt mesh, in the tessellation's own coordinates.
struct QUARN_EXPORT PRCRM_CompressedMesh {
  Base_Vector<double> points;               // x, y, z of each point in decoding order
  Base_Vector<std::int32_t> triangles;      // three point indices a triangle, counter-clockwise about its normal
  Base_Vector<double> normals;              // x, y, z of each normal, unit length
  Base_Vector<std::int32_t> corner_normals; // one per entry of `triangles`, into `normals`
  // Texture coordinates: u, v of each one in creation order (a point at a seam holds several), and one
  // index a corner of `triangles` into them, -1 for a corner of an untextured triangle. Both empty when
  // the tessellation has no texture block or its block cannot be used; `texture_problem` then says why
  // (empty without a block).
  Base_Vector<double> texture_coordinates;
  Base_Vector<std::int32_t> corner_texture_coordinates;
  std::string texture_problem;

  // What the traversal left unused; non-zero counts mean the data and the decoding disagree.
  std::uint64_t unused_points = 0;
  std::uint64_t unused_references = 0;
  std::uint64_t unused_reference_flags = 0;
  std::uint64_t unused_normal_bits = 0;
  std::uint64_t unused_normal_angles = 0;
  bool HasLeftovers() const
  {
    return unused_points || unused_references || unused_reference_flags || unused_normal_bits || unused_normal_angles;
  }
};

class QUARN_EXPORT PRCRM_CompressedTessellationDecoder
{
public:
  // Reads the entity's fields (it has no type code of its own here: the caller read it). Throws
  // PRCBase_Exception naming the field for a count that cannot fit in the bits that remain, a width
  // or code length above 32, an undecodable Huffman block or data past the view's end.
  static void Read(PRCRM_BitView& view, PRCRM_CompressedTessellationFields& fields);

  // Rebuilds points, triangles, normals and texture coordinates from the fields. A texture block that
  // disagrees with the triangles leaves the mesh without coordinates, saying why. Throws PRCBase_Exception when the
  // traversal runs out of encoded points, references, flags, normal bits or angles, meets a
  // reference to a point not decoded yet, or an edge whose two ends coincide.
  static void Rebuild(const PRCRM_CompressedTessellationFields& fields, PRCRM_CompressedMesh& mesh);

  // The writer's vector length: the squared length rounded to single precision, then Newton steps in
  // double precision from a halved-exponent start; -1 when it does not converge or cannot be formed.
  static double Length(double x, double y, double z);
  // The writer's Taylor cosine and sine.
  static double Cosine(double x);
  static double Sine(double x);
};

} // namespace quarn::internal
