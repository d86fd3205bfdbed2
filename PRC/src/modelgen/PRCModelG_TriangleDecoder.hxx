#pragma once
// Turns the triangle data of a 3D tessellation into point-index triangles.
//
// With face descriptors whose kinds are all triangles, fans or strips (plain or textured), each face is
// decoded by its own descriptor: vertices start at its `start_triangulated` (or where the faces packed
// one after the other put it, when the stated starts run past the data and the packed ones fill it
// exactly) and are, in turn, a normal index (absent when the tessellation's normals are to be
// recalculated), the face's texture indices (textured kinds only) and the point index (a position in
// the coordinate list, times 3). Otherwise the layout is guessed from the first entries of
// `triangulated_indexes` and every three chosen values are one triangle. Either way every index is
// checked: a triangle that names a point past the coordinates, or whose data runs past the list, is
// dropped.

#include <Base_Memory.hxx>
#include <PRCSchema_VertexColors.hxx>

#include <cstddef>
#include <cstdint>

namespace quarn::internal {

class PRCSchema_TESS_3D;

struct PRCModelG_DecodedTriangles {
  // Three point indices per kept triangle, each below the point count given to the decoder.
  Base_Vector<std::int32_t> indices;
  // Empty, or one entry per index: the vertex colour of that corner (alpha 255 when the face stores
  // none), or -1 when its face has no vertex colour for it. Filled only when some corner has one.
  Base_Vector<std::int64_t> corner_colors;
  // Empty, or one entry per index: the stored normal of that corner (a position in the normal
  // coordinates, divided by 3), or -1 when its entry names no whole normal. Filled when the vertices
  // carry normal entries (the tessellation's normals are not to be recalculated) and some are stored.
  Base_Vector<std::int32_t> corner_normals;
  // Empty, or one entry per index: the texture coordinate of that corner (its first texture index, a
  // position in the texture coordinates, divided by 2), or -1 when its face is not textured or the
  // index names no whole (u, v) pair. Filled when some kept corner belongs to a textured face.
  Base_Vector<std::int32_t> corner_textures;
  // Kept corners of textured faces whose texture index names no whole pair: odd, or with v past the list.
  std::size_t bad_texture_corners = 0;
  bool by_face_descriptors = false;
  // Triangles refused for an index past the points.
  std::size_t dropped_triangles = 0;
  // Faces whose sizes or data ended before their kinds did; what they held up to there is kept.
  std::size_t truncated_faces = 0;
};

// `pointCount` is the number of whole points of the tessellation's coordinates.
PRCModelG_DecodedTriangles PRCModelG_DecodeTriangles(const PRCSchema_TESS_3D& tessellation, std::size_t pointCount);

// Whether the face descriptors of `tessellation` describe all of its triangle data (see above).
bool PRCModelG_IsDecodableByFaces(const PRCSchema_TESS_3D& tessellation);

} // namespace quarn::internal
