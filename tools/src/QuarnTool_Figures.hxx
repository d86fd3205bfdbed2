#pragma once
// Figures of a document model for the quarn tool: the host's ModelData_ModelSummary (distinct
// elements, the meshes of the distinct parts, the world-space bounding box, the placement limit) in
// the shape the tool's reports and exporters use.

#include <ModelData_Color.hxx>
#include <ModelData_Model.hxx>
#include <ModelData_ModelSummary.hxx>
#include <ModelData_Part.hxx>
#include <ModelData_Picture.hxx>
#include <ModelData_PolyVertexSet.hxx>

#include <TCollection_ExtendedString.hxx>

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace quarn::tool {

// A failure the tool reports to its user as it stands.
class QuarnTool_Error : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

// An element's name as UTF-8.
std::string QuarnTool_Name(const TCollection_ExtendedString& name);

using QuarnTool_Limits = ModelData_SummaryLimits;
using QuarnTool_MeshFigures = ModelData_MeshSummary;
using QuarnTool_LineSetFigures = ModelData_LineSetSummary;

struct QuarnTool_PartFigures {
  Handle(ModelData_Part) part;
  std::vector<QuarnTool_MeshFigures> meshes;       // every vertex set but its polyline and point sets
  std::vector<QuarnTool_LineSetFigures> line_sets; // its polyline and point sets
};

struct QuarnTool_Figures {
  std::size_t instances = 0;
  std::size_t assemblies = 0;
  std::size_t parts = 0;
  std::size_t meshes = 0;
  std::size_t triangles = 0;
  std::size_t points = 0;
  // Over the distinct parts, as ModelData_ModelSummary counts them.
  std::size_t polyline_sets = 0;
  std::size_t polylines = 0;
  std::size_t polyline_points = 0;
  std::size_t point_sets = 0;
  std::size_t point_set_points = 0;
  std::size_t construction_sets = 0;
  std::size_t reversed_triangle_sets = 0; // closed sets stored facing inward, turned to face out
  // Over the distinct parts: the triangle sets that show a picture (their appearance has a texture and
  // a triangle has texture coordinates at its three corners), and the pictures they show, each once, in
  // the order first met.
  std::size_t textured_meshes = 0;
  std::vector<ModelData_Picture> pictures;
  // The distinct parts in the order the walk first meets them (for a model built by a reader's walk of
  // its product structure, the order of creation).
  std::vector<QuarnTool_PartFigures> distinct_parts;
  std::unordered_map<const ModelData_Part*, std::size_t> part_index;
  // xmin, ymin, zmin, xmax, ymax, zmax; empty when no part has a point.
  std::optional<std::array<double, 6>> box;
  // Deepest chain of instances from a root.
  std::size_t depth = 0;

  // Feeds the meshes of every part. Raises QuarnTool_Error when the model places more occurrences than
  // `limits` allow.
  static QuarnTool_Figures Of(const ModelData_Model& model, const QuarnTool_Limits& limits = {});
};

// The texture a set shows: its appearance's, when a triangle of a triangle set has texture coordinates
// at its three corners; else null.
ModelData_Texture QuarnTool_ShownTexture(const ModelData_PolyVertexSet& set);

} // namespace quarn::tool
