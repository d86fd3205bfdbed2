#pragma once
// The scene every mesh writer writes: a node per placed instance with its transformation (the first node
// is the root, which takes the output's unit and axes), the distinct parts with their triangle, polyline
// and point sets made once and shared by the nodes of every instance of a part, and the distinct
// appearances as materials (PBR for triangles, unlit for lines and points). Formats without hierarchy
// take the placed parts in world space (QuarnTool_Occurrences).
//
// A part's sets are grouped into pieces: the sets of one item (consecutive sets with the same item name
// and construction mark), which writers name after the item and can leave out or hide as a whole.
//
// Textures: a triangle set whose appearance has a texture shows it on the triangles whose three corners
// have texture coordinates. Such a set becomes a textured scene set (and, when some of its triangles have
// no coordinates, a second plain one beside it, since a glTF primitive has coordinates at every vertex
// or none). The texture's transformation is applied to the coordinates here, once for every format.

#include <QuarnTool_Export.hxx>
#include <QuarnTool_SceneAnnotations.hxx>
#include <QuarnTool_Space.hxx>

#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_Picture.hxx>
#include <ModelData_PointSet.hxx>
#include <ModelData_PolylineSet.hxx>
#include <ModelData_Texture.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace quarn::tool {

struct QuarnTool_FormatInfo;

// What a set looks like, as one material: PBR for triangles; lines and points, which have no normals to
// light, take their base colour unlit.
struct QuarnTool_Look {
  std::array<float, 4> base{0.8f, 0.8f, 0.8f, 1.0f};
  std::array<float, 3> emissive{0.0f, 0.0f, 0.0f};
  std::array<float, 3> specular{0.0f, 0.0f, 0.0f};
  float shininess = 0.0f; // Phong exponent, 0 to 128
  bool is_default = true;
  bool unlit = false;
  // In the scene's textures, laid over the base colour (which it multiplies); -1: none.
  std::ptrdiff_t texture = -1;

  auto Key() const { return std::make_tuple(base, emissive, specular, shininess, is_default, unlit, texture); }
  // A dielectric whose microfacet roughness matches the Phong lobe: n = 2 / r^2 - 2.
  float Roughness() const { return std::sqrt(2.0f / (std::max(shininess, 0.0f) + 2.0f)); }
  // "default" (lit) or "default_unlit", or "material_N" for the scene's material N.
  std::string Name(std::size_t index) const;
};

// One of the scene's images, sampled with its wrap modes.
struct QuarnTool_SceneTexture {
  std::size_t image = 0; // in the scene's images
  ModelData_Texture::Wrap wrap_s = ModelData_Texture::Wrap::Default;
  ModelData_Texture::Wrap wrap_t = ModelData_Texture::Wrap::Default;

  auto Key() const { return std::make_tuple(image, wrap_s, wrap_t); }
};

struct QuarnTool_SceneSet {
  ModelData_IndexedTriangleSet set;
  unsigned material = 0;
  bool per_vertex_colors = false; // corners differ in colour: written as vertex colours
  std::size_t piece = 0;          // in the part's pieces
  // Textured sets only (the material has a texture): every corner has a texture coordinate, and `uv`
  // holds the set's coordinates (u, v per coordinate, as set.TextureCoordinateIndices() address them)
  // mapped by the texture's transformation: u from the picture's left edge, v from its bottom row.
  std::vector<double> uv;

  bool IsTextured() const { return !uv.empty(); }
};

// Polylines (at least one) or points (at least one) of a part.
struct QuarnTool_SceneLines {
  ModelData_PolylineSet set;
  unsigned material = 0;
  bool per_point_colors = false; // points differ in colour: written as vertex colours
  std::size_t piece = 0;
};
struct QuarnTool_ScenePoints {
  ModelData_PointSet set;
  unsigned material = 0;
  bool per_point_colors = false;
  std::size_t piece = 0;
};

// The sets of one item.
struct QuarnTool_ScenePiece {
  std::string name; // the item's; empty when it has none
  bool construction = false;
};

struct QuarnTool_ScenePart {
  std::string name;
  // Each list in the order of the part's representations; every piece has at least one set.
  std::vector<QuarnTool_SceneSet> sets;
  std::vector<QuarnTool_SceneLines> lines;
  std::vector<QuarnTool_ScenePoints> points;
  std::vector<QuarnTool_ScenePiece> pieces;

  bool IsEmpty() const { return pieces.empty(); }
};

struct QuarnTool_SceneNode {
  std::string name;
  QuarnTool_Affine matrix = QuarnTool_Identity;
  std::vector<std::size_t> children;
  std::ptrdiff_t part = -1;
  // What the node shows: an instance and the assembly or part it places, or an element at the top.
  std::vector<const ModelData_ElementTarget*> elements;
};

// The annotations and views of one model written (QuarnTool_SceneAnnotations.hxx), with the node that
// holds the model and that node's scale (output length per model length).
struct QuarnTool_SceneModelAnnotations {
  std::shared_ptr<const QuarnTool_SceneAnnotations> annotations;
  std::size_t top = 0;
  double scale = 1;
};

class QuarnTool_Scene
{
public:
  // The output's unit and axes are the options', else those `format` writes by default; construction
  // geometry is left out when the options say so, and lines and points when the format holds none.
  // Raises QuarnTool_Error when a model is deeper than the options allow or the models hold nothing
  // the format can draw.
  QuarnTool_Scene(const std::vector<QuarnTool_NamedModel>& models, const QuarnTool_FormatInfo& format,
                  const QuarnTool_ExportOptions& options);

  // Nodes, triangle sets, materials, triangles, polylines and points, in figures and in words; with what
  // was left out. `writtenNodes`: the nodes of the file, when the writer adds some (glTF: a node for each
  // item of a part placed); else the scene's.
  QuarnTool_ExportFigures Figures(std::size_t writtenNodes = 0) const;

  std::vector<QuarnTool_SceneNode> nodes;
  std::vector<QuarnTool_ScenePart> parts;
  std::vector<QuarnTool_Look> materials;
  // The pictures the textured sets show, each once, and the textures that sample them.
  std::vector<ModelData_Picture> images;
  std::vector<QuarnTool_SceneTexture> textures;
  std::size_t triangle_sets = 0; // of the model, whether or not written as two scene sets
  std::size_t textured_sets = 0; // of those, the ones written with their texture
  std::size_t triangles = 0;
  std::size_t polyline_sets = 0;
  std::size_t polylines = 0;
  std::size_t point_sets = 0;
  std::size_t points = 0;                 // of the point sets
  std::size_t reversed_triangle_sets = 0; // closed sets stored facing inward, turned to face out
  // Left out: construction sets (--skip-construction); polylines and points the format cannot hold.
  std::size_t skipped_construction_sets = 0;
  std::size_t dropped_polylines = 0;
  std::size_t dropped_points = 0;
  // Textured sets written without their texture: the format holds no appearances (STL), or their
  // mapped coordinates are beyond single precision.
  std::size_t dropped_textured_sets = 0;
  std::size_t unwritable_texture_sets = 0;
  // Per model that has annotations or views, when the format draws them and the options want them.
  std::vector<QuarnTool_SceneModelAnnotations> annotations;

private:
  class NodeVisitor;
  std::size_t NewNode(const std::string& name, std::size_t parent);
  // Takes out the nodes that show nothing and have no name (an unnamed instance of a part that draws
  // nothing, and what holds only such): glTF would store each as an empty object, which it forbids.
  void PruneUnnamedLeaves();
  unsigned MaterialIndex(const QuarnTool_Look& look);
  std::ptrdiff_t TextureIndex(const ModelData_Texture& texture);
  // "19 polylines and 4 points": what the format could not hold.
  std::string Dropped() const;
  struct Wanted {
    bool normals;
    bool lines;
    bool skip_construction;
    bool textures;    // the options want them
    bool appearances; // the format holds them, and so textures
  };
  void AddParts(const QuarnTool_Figures& figures, const Wanted& wanted);
  void AddTriangleSet(QuarnTool_ScenePart& part, const ModelData_IndexedTriangleSet& set, std::size_t piece,
                      const Wanted& wanted);

  std::map<decltype(QuarnTool_Look().Key()), unsigned> myMaterialIndex;
  std::map<decltype(QuarnTool_SceneTexture().Key()), std::size_t> myTextureIndex;
  std::unordered_map<const ModelData_Part*, std::size_t> myPartIndex;
};

// Whether every corner of the set has a normal.
bool QuarnTool_HasCornerNormals(const ModelData_IndexedTriangleSet& set);

// The file a writer of several files puts the scene's image `image` in, beside its main file whose name
// without extension is `stem`: "desk_1.jpg" for the first image of desk.gltf, a JPEG.
std::string QuarnTool_ImageFileName(const std::string& stem, const QuarnTool_Scene& scene, std::size_t image);

// A placed part: its world map and the name it is known by in formats without hierarchy (the
// instance's, with the part's after a '-' when they differ).
struct QuarnTool_Occurrence {
  std::size_t part;
  QuarnTool_Affine world;
  std::string name;
  std::size_t node; // the scene node that places the part
};

// Every placed part in the order of the walk.
std::vector<QuarnTool_Occurrence> QuarnTool_Occurrences(const QuarnTool_Scene& scene);

} // namespace quarn::tool
