#pragma once
// The scene every mesh writer writes: a node per placed instance with its transformation (the first node
// is the root, which takes the output's unit and axes), the distinct parts with their triangle sets made
// once and shared by the nodes of every instance of a part, and the distinct appearances as PBR
// materials. Formats without hierarchy take the placed parts in world space (QuarnTool_Occurrences).

#include <QuarnTool_Export.hxx>
#include <QuarnTool_Space.hxx>

#include <ModelData_IndexedTriangleSet.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace quarn::tool {

struct QuarnTool_FormatInfo;

// What a triangle set looks like, as one PBR material.
struct QuarnTool_Look {
  std::array<float, 4> base{0.8f, 0.8f, 0.8f, 1.0f};
  std::array<float, 3> emissive{0.0f, 0.0f, 0.0f};
  std::array<float, 3> specular{0.0f, 0.0f, 0.0f};
  float shininess = 0.0f; // Phong exponent, 0 to 128
  bool is_default = true;

  auto Key() const { return std::make_tuple(base, emissive, specular, shininess, is_default); }
  // A dielectric whose microfacet roughness matches the Phong lobe: n = 2 / r^2 - 2.
  float Roughness() const { return std::sqrt(2.0f / (std::max(shininess, 0.0f) + 2.0f)); }
  // "default", or "material_N" for the scene's material N.
  std::string Name(std::size_t index) const;
};

struct QuarnTool_SceneSet {
  ModelData_IndexedTriangleSet set;
  unsigned material = 0;
  bool per_vertex_colors = false; // corners differ in colour: written as vertex colours
};

struct QuarnTool_ScenePart {
  std::string name;
  std::vector<QuarnTool_SceneSet> sets;
};

struct QuarnTool_SceneNode {
  std::string name;
  QuarnTool_Affine matrix = QuarnTool_Identity;
  std::vector<std::size_t> children;
  std::ptrdiff_t part = -1;
};

class QuarnTool_Scene
{
public:
  // The output's unit and axes are the options', else those `format` writes by default. Raises
  // QuarnTool_Error when a model is deeper than the options allow or the models hold no triangle.
  QuarnTool_Scene(const std::vector<QuarnTool_NamedModel>& models, const QuarnTool_FormatInfo& format,
                  const QuarnTool_ExportOptions& options);

  // Nodes, triangle sets, materials and triangles, in figures and in words.
  QuarnTool_ExportFigures Figures() const;

  std::vector<QuarnTool_SceneNode> nodes;
  std::vector<QuarnTool_ScenePart> parts;
  std::vector<QuarnTool_Look> materials;
  std::size_t triangle_sets = 0;
  std::size_t triangles = 0;

private:
  class NodeVisitor;
  std::size_t NewNode(const std::string& name, std::size_t parent);
  // Takes out the nodes that show nothing and have no name (an unnamed instance of a part that draws
  // nothing, and what holds only such): glTF would store each as an empty object, which it forbids.
  void PruneUnnamedLeaves();
  unsigned MaterialIndex(const QuarnTool_Look& look);
  void AddParts(const QuarnTool_Figures& figures, bool normals);

  std::map<decltype(QuarnTool_Look().Key()), unsigned> myMaterialIndex;
  std::unordered_map<const ModelData_Part*, std::size_t> myPartIndex;
};

// Whether every corner of the set has a normal.
bool QuarnTool_HasCornerNormals(const ModelData_IndexedTriangleSet& set);

// A placed part: its world map and the name it is known by in formats without hierarchy (the
// instance's, with the part's after a '-' when they differ).
struct QuarnTool_Occurrence {
  std::size_t part;
  QuarnTool_Affine world;
  std::string name;
};

// Every placed part in the order of the walk.
std::vector<QuarnTool_Occurrence> QuarnTool_Occurrences(const QuarnTool_Scene& scene);

} // namespace quarn::tool
