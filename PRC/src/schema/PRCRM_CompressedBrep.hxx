#pragma once
// Compressed B-rep bodies (type codes 156 and 155) decoded into plain structures: vertices, curves,
// surfaces and faces, with every cache reference resolved to an index of the body's own lists.
//
// All coordinates are in the body's units (the topological context's scale is not applied).

#include <PRCRM_BitView.hxx>
#include <PRCRM_ParserContext.hxx>
#include <PRCSchema_BaseEntity.hxx>

#include <array>
#include <cstdint>
#include <vector>

namespace quarn::internal {

struct PRCRM_CompressedPoint {
  double x = 0;
  double y = 0;
  double z = 0;
};

// Face codes of the compressed entity type: 0 and 1 delimit analytic loops, 2 to 7 are iso faces,
// 8 to 14 analytic faces.
enum PRCRM_CompressedFaceCode : std::uint8_t {
  PRCRM_CFC_NewLoop = 0,
  PRCRM_CFC_EndLoop = 1,
  PRCRM_CFC_IsoPlane = 2,
  PRCRM_CFC_IsoCylinder = 3,
  PRCRM_CFC_IsoTorus = 4,
  PRCRM_CFC_IsoSphere = 5,
  PRCRM_CFC_IsoCone = 6,
  PRCRM_CFC_IsoNurbs = 7,
  PRCRM_CFC_Plane = 8,
  PRCRM_CFC_Cylinder = 9,
  PRCRM_CFC_Torus = 10,
  PRCRM_CFC_Sphere = 11,
  PRCRM_CFC_Cone = 12,
  PRCRM_CFC_Nurbs = 13,
  PRCRM_CFC_Generic = 14,
  PRCRM_CFC_Count = 15
};

inline bool PRCRM_IsIsoFaceCode(std::uint8_t code)
{
  return code >= PRCRM_CFC_IsoPlane && code <= PRCRM_CFC_IsoNurbs;
}

// Curve codes as the compressed entity type gives them (ellipse 12 and composite 13 after the prefix 3).
enum PRCRM_CompressedCurveCode : std::uint8_t {
  PRCRM_CCC_Line = 0,
  PRCRM_CCC_Circle = 1,
  PRCRM_CCC_Hermite = 2,
  PRCRM_CCC_Ellipse = 12,
  PRCRM_CCC_Composite = 13
};

enum class PRCRM_CompressedCurveKind : std::uint8_t {
  Line,
  Circle,
  Hermite,
  Composite,
  // The third or fourth side of an iso face: deduced from the face's first two curves.
  Implicit,
  // A trim of an iso NURBS face along an edge of the surface's parameter rectangle.
  IsoBoundary
};

struct PRCRM_CompressedCurve {
  PRCRM_CompressedCurveKind kind = PRCRM_CompressedCurveKind::Line;
  // Indices into the body's vertices; -1 where the curve stores none (iso NURBS trims, implicit
  // curves, body 155) or where the vertex number named nothing.
  std::int32_t start = -1;
  std::int32_t end = -1;
  // Body 155 keeps its ends as points.
  PRCRM_CompressedPoint start_point;
  PRCRM_CompressedPoint end_point;
  // Circle.
  bool particular = false;
  bool full = false;
  bool more_than_half = false;
  PRCRM_CompressedPoint centre;
  PRCRM_CompressedPoint normal;
  PRCRM_CompressedPoint middle;
  // Hermite: the inner points are offsets from the start vertex; one tangent per point, ends included.
  std::vector<PRCRM_CompressedPoint> inner_points;
  std::vector<PRCRM_CompressedPoint> tangents;
  // Composite: indices into the body's curves (-1 for a number that named nothing).
  std::uint32_t dimension = 0;
  bool closed = false;
  std::vector<std::int32_t> parts;
  // Implicit: the face (index into the body's faces) and side 2 (third) or 3 (fourth).
  std::int32_t face = -1;
  std::uint8_t side = 0;
};

enum class PRCRM_CompressedKnotForm : std::uint8_t {
  Uniform,
  // The values are the lengths of the first k - 2 knot intervals; the knots run from 0 to 1.
  UnknownForm,
  // Two values.
  PseudoUniform,
  // k - 2 values whose meaning no file shows.
  Stored
};

struct PRCRM_CompressedNurbs {
  std::uint32_t degree_u = 0;
  std::uint32_t degree_v = 0;
  std::vector<std::uint32_t> multiplicities_u;
  std::vector<std::uint32_t> multiplicities_v;
  bool closed_u = false;
  bool closed_v = false;
  std::uint32_t pole_count_u = 0;
  std::uint32_t pole_count_v = 0;
  // Row by row: pole (i, j) is entry i * pole_count_v + j.
  std::vector<PRCRM_CompressedPoint> poles;
  PRCRM_CompressedKnotForm knot_form_u = PRCRM_CompressedKnotForm::Uniform;
  PRCRM_CompressedKnotForm knot_form_v = PRCRM_CompressedKnotForm::Uniform;
  std::vector<double> knot_values_u;
  std::vector<double> knot_values_v;
  bool rational = false;
  std::vector<double> weights;
};

struct PRCRM_CompressedLoop {
  bool orientation = false;
  // Indices into the body's curves, in loop order (-1 for a number that named nothing).
  std::vector<std::int32_t> curves;
};

struct PRCRM_CompressedFace {
  std::uint8_t code = 0;
  // Position among the faces of its shell as the stream holds them (iso faces first).
  std::uint32_t stream_index = 0;
  bool orientation_with_shell = false;
  bool loop_orientation = false;
  // Planes: the normal's x and y and the sign of its z.
  double nx = 0;
  double ny = 0;
  bool positive_z = false;
  // Iso torus: whether the first curve is the parallel.
  bool major_radius = false;
  // Iso faces 2 to 6: first to fourth curve; iso NURBS: trims 0 to 3 (indices into the body's curves).
  std::array<std::int32_t, 4> iso_curves{{-1, -1, -1, -1}};
  // Iso faces 2 to 6: the corner shared by the third and fourth curves when both are implicit.
  std::int32_t corner = -1;
  // Iso NURBS: the three senses and loop vertices 0 to 3 (vertex k joins trims k and k + 1).
  std::array<bool, 3> senses{{false, false, false}};
  std::array<std::int32_t, 4> loop_vertices{{-1, -1, -1, -1}};
  // Analytic faces.
  bool trimmed = false;
  std::vector<PRCRM_CompressedLoop> loops;
  bool has_point_on_torus = false;
  PRCRM_CompressedPoint point_on_torus;
  // Cylinder: axis point, direction; torus: centre, x axis; sphere: centre; cone: axis point, apex.
  PRCRM_CompressedPoint first_point;
  PRCRM_CompressedPoint second_point;
  // Torus: the y axis (its length is the minor radius).
  PRCRM_CompressedPoint y_axis;
  // Iso and analytic NURBS: index into the body's surfaces.
  std::int32_t surface = -1;
  // Generic face: the typed surface entity.
  PRCSchema_Handle generic_surface;
  // A vertex or curve number of the face named nothing: the bits are read, the face cannot be built.
  bool broken = false;
};

struct PRCRM_CompressedShell {
  // The shell's faces are the body's faces first_face … first_face + face_count - 1, in the shell's
  // own order (the iso flags undone).
  std::uint32_t first_face = 0;
  std::uint32_t face_count = 0;
};

struct PRCRM_CompressedConnex {
  std::vector<PRCRM_CompressedShell> shells;
};

struct PRCRM_CompressedBrep {
  std::uint8_t behaviour = 0;
  double tolerance = 0;
  std::uint32_t reference_bits = 0;
  std::uint32_t iso_vertex_count = 0;
  std::uint32_t iso_curve_count = 0;
  bool single_connex = false;
  std::vector<PRCRM_CompressedConnex> connexes;
  std::vector<PRCRM_CompressedFace> faces;
  std::vector<PRCRM_CompressedPoint> vertices;
  std::vector<PRCRM_CompressedCurve> curves;
  std::vector<PRCRM_CompressedNurbs> surfaces;
  // What the iso faces created; differing from the counts above signals a misread.
  std::uint32_t iso_vertices_created = 0;
  std::uint32_t iso_curves_created = 0;
  // Vertex and curve numbers that named nothing.
  std::uint32_t unresolved_references = 0;
};

// Body 156 after its type code: fills `body`, and `base` and `face_bases` with the body's own
// base and one base per face (in the order of `body.faces`).
void PRCRM_ReadCompressedBrep(PRCRM_BitView& view, PRCRM_ParserContext& context, PRCSchema_Handle& base,
                              PRCRM_CompressedBrep& body, PRCSchema_HandleList& face_bases);

// The curve of a body 155 after its flag: a compressed entity type that must be a curve code, then
// the curve with its ends as points. `body.tolerance` gives the quantum; the curve (and the parts of
// a composite curve) go to `body.curves`. Returns the index of the curve.
std::int32_t PRCRM_ReadCompressedWireCurve(PRCRM_BitView& view, PRCRM_ParserContext& context,
                                           PRCRM_CompressedBrep& body);

} // namespace quarn::internal
