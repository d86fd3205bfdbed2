#pragma once
// Figures of a document model: distinct elements, meshes of the distinct parts, and the world-space
// bounding box of every placed part. Asking for the figures feeds the meshes of every part (see
// ModelData_PolyRepresentation::Get).

#include <ModelData_Model.hxx>
#include <ModelData_Part.hxx>

#include <array>
#include <cstddef>

namespace quarn {

struct QUARN_EXPORT ModelData_ModelSummary {
  // Distinct elements: one that stands several times in the tree counts once.
  std::size_t instances = 0;
  std::size_t assemblies = 0;
  std::size_t parts = 0;
  // Over the distinct parts: their vertex sets, and the triangles and points of their triangle sets.
  std::size_t meshes = 0;
  std::size_t triangles = 0;
  std::size_t points = 0;
  // The distinct parts, in the order the walk first meets them.
  Base_Vector<Handle(ModelData_Part)> distinct_parts;
  // xmin, ymin, zmin, xmax, ymax, zmax of every point of every placement of every part, through the
  // chain of instance transformations from the root; meaningless when has_box is false (no point).
  bool has_box = false;
  std::array<double, 6> box{};

  static ModelData_ModelSummary Of(const ModelData_Model& model);
};

} // namespace quarn
