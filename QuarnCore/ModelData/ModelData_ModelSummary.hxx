#pragma once
// Figures of a document model: distinct elements, meshes of the distinct parts, and the world-space
// bounding box of every placed part. Asking for the figures feeds the meshes of every part (see
// ModelData_PolyRepresentation::Get). The walk bounds the work a model read from an untrusted file can
// ask for: a product structure that reuses assemblies can place exponentially many occurrences.

#include "Base_Exception.hxx"
#include "ModelData_Color.hxx"
#include "ModelData_Model.hxx"
#include "ModelData_Part.hxx"
#include "ModelData_PolyVertexSet.hxx"

#include <array>
#include <cstddef>
#include <optional>

namespace quarn {

struct ModelData_SummaryLimits {
  // Instances entered by one walk, reused ones counted each time they are placed.
  std::size_t max_placements = 4000000;
};

// The model places more occurrences than the limits allow.
class QUARN_EXPORT ModelData_SummaryLimitError : public Base_Exception
{
public:
  using Base_Exception::Base_Exception;
  ~ModelData_SummaryLimitError() override;
};

// One vertex set of a distinct part.
struct ModelData_MeshSummary {
  ModelData_PolyVertexSet set;
  bool is_triangle_set = false;
  std::size_t triangles = 0;
  std::size_t points = 0;
  // The vertex colour the set was given: the colour of its first coloured corner.
  std::optional<ModelData_Color> color;
};

// One polyline set or point set of a distinct part.
struct ModelData_LineSetSummary {
  ModelData_PolyVertexSet set;
  bool is_point_set = false; // else a polyline set
  std::size_t polylines = 0; // none in a point set
  std::size_t points = 0;
  // The colour of its first point, when its points are coloured.
  std::optional<ModelData_Color> color;
};

struct QUARN_EXPORT ModelData_ModelSummary {
  // Distinct elements: one that stands several times in the tree counts once.
  std::size_t instances = 0;
  std::size_t assemblies = 0;
  std::size_t parts = 0;
  // Over the distinct parts: their vertex sets but polyline and point sets, and the triangles and points
  // of their triangle sets.
  std::size_t meshes = 0;
  std::size_t triangles = 0;
  std::size_t points = 0;
  // Over the distinct parts: polyline sets with their polylines and points, point sets with their points.
  std::size_t polyline_sets = 0;
  std::size_t polylines = 0;
  std::size_t polyline_points = 0;
  std::size_t point_sets = 0;
  std::size_t point_set_points = 0;
  // Over the distinct parts: triangle sets turned over to face out (ModelData_IndexedTriangleSet::IsReversed)
  // and vertex sets of every kind marked as construction geometry.
  std::size_t reversed_triangle_sets = 0;
  std::size_t construction_sets = 0;
  // The distinct parts, in the order the walk first meets them; the vertex sets of each but its polyline
  // and point sets, and those, each list in the order of the part's representations.
  Base_Vector<Handle(ModelData_Part)> distinct_parts;
  Base_Vector<Base_Vector<ModelData_MeshSummary>> distinct_part_meshes;
  Base_Vector<Base_Vector<ModelData_LineSetSummary>> distinct_part_line_sets;
  // xmin, ymin, zmin, xmax, ymax, zmax of every point of the triangle sets of every placement of every
  // part, through the chain of instance transformations from the root; meaningless when has_box is false
  // (no point).
  bool has_box = false;
  std::array<double, 6> box{};
  // Deepest chain of instances from a root.
  std::size_t depth = 0;

  // Raises ModelData_SummaryLimitError when the model places more occurrences than `limits` allow.
  static ModelData_ModelSummary Of(const ModelData_Model& model, const ModelData_SummaryLimits& limits = {});
};

} // namespace quarn
