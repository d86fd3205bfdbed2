/*
 * Writes named models as GLB, glTF, STL, OBJ or a self-contained HTML page. An export first builds
 * a Scene, which checks depth, merges repeated parts and looks, and lays the nodes out as a tree
 * with index 0 as root. From there glTF, GLB and HTML go through GltfBuilder, which keeps the
 * tree, while STL and OBJ flatten it into placed occurrences with world coordinates. The Scene is
 * complete once constructed and the writers only read it; parts, materials and nodes refer to one
 * another by index, so the order of those vectors must not change afterwards.
 */
#include <QuarnTool_Export.hxx>

#include <QuarnTool_Html.hxx>
#include <QuarnTool_Output.hxx>

#include <Base_FileFormatRecognizer.hxx>
#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_ModelVisitor.hxx>

#include <nlohmann/json.hpp>

// tinygltf's implementation lives in this file; images are never read or written.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <tuple>
#include <unordered_map>

namespace quarn::tool {

namespace {

namespace fs = std::filesystem;

struct FormatEntry {
  const char* name;
  const char* extension;
  QuarnTool_Format format;
};

// Names and extensions are looked up here in both directions. The first row is also what EntryOf
// returns when nothing matches.
const FormatEntry Formats[] = {
    {"glb", ".glb", QuarnTool_Format::Glb},    {"gltf", ".gltf", QuarnTool_Format::Gltf},
    {"stl", ".stl", QuarnTool_Format::Stl},    {"obj", ".obj", QuarnTool_Format::Obj},
    {"html", ".html", QuarnTool_Format::Html},
};

// Falls back to the glb row for a format missing from the table, so a new enumerator needs a row
// of its own to get the right name and extension.
const FormatEntry& EntryOf(QuarnTool_Format format)
{
  for (const FormatEntry& entry : Formats) {
    if (entry.format == format) {
      return entry;
    }
  }
  return Formats[0];
}

// HTML counts as glTF because its page carries a GLB, so it takes the same defaults for unit and
// up axis.
bool IsGltfLike(QuarnTool_Format format)
{
  return format == QuarnTool_Format::Glb || format == QuarnTool_Format::Gltf || format == QuarnTool_Format::Html;
}

// A 3×4 affine map [L | t], row by row.
using Affine = std::array<double, 12>;
// GltfBuilder compares node matrices with this value exactly, to leave out those that do nothing.
constexpr Affine Identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

// The result applies b first and then a. The fourth row, 0 0 0 1, is implied and never stored.
Affine Multiply(const Affine& a, const Affine& b)
{
  Affine r{};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) {
      // Only the translation column picks up a's own translation, since the implied last row of b
      // is 1 there and 0 in the other columns.
      double value = column == 3 ? a[std::size_t(row * 4 + 3)] : 0.0;
      for (int k = 0; k < 3; ++k) {
        value += a[std::size_t(row * 4 + k)] * b[std::size_t(k * 4 + column)];
      }
      r[std::size_t(row * 4 + column)] = value;
    }
  }
  return r;
}

// Scale from the model's unit to the output's, then (if asked) Z-up to Y-up: a -90 degree turn about X,
// y' = z, z' = -y.
Affine UnitAndAxes(double scale, bool turn)
{
  if (!turn) {
    return {scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, scale, 0};
  }
  // With scale 1 the point (1, 2, 3) becomes (1, 3, -2): the second row picks z and the third
  // picks -y.
  return {scale, 0, 0, 0, 0, 0, scale, 0, 0, -scale, 0, 0};
}

// The range is tested before the cast, because converting a double beyond the range of float is
// undefined in C++. NaN and infinity are refused as well; the part's name serves only the message.
float ToFloat(double value, const std::string& part)
{
  if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) {
    throw QuarnTool_Error("part \"" + part + "\" has a point coordinate (" + std::to_string(value) +
                          ") that the output's single precision cannot hold");
  }
  return static_cast<float>(value);
}

// What a triangle set looks like, as one PBR material.
struct Look {
  // The light grey a set gets when it has no material, no colour and no single corner colour.
  std::array<float, 4> base{0.8f, 0.8f, 0.8f, 1.0f};
  std::array<float, 3> emissive{0.0f, 0.0f, 0.0f};
  std::array<float, 3> specular{0.0f, 0.0f, 0.0f};
  float shininess = 0.0f; // Phong exponent, 0 to 128
  // Stays true while nothing in the model chose the look. It is part of the key, so a material
  // that happens to be the same grey remains separate from the default.
  bool is_default = true;

  // Two looks are merged into one material when these values are exactly equal. A new field that
  // changes the output has to be added here, or sets that differ in it would share a material.
  auto Key() const { return std::make_tuple(base, emissive, specular, shininess, is_default); }
  // A dielectric whose microfacet roughness matches the Phong lobe: n = 2 / r^2 - 2.
  float Roughness() const { return std::sqrt(2.0f / (std::max(shininess, 0.0f) + 2.0f)); }
};

// The colour of a set's corners when all have the same one; none when some differ or some have none.
std::optional<ModelData_Color> UniformColor(const ModelData_IndexedTriangleSet& set)
{
  const auto& indices = set.ColorIndices();
  // Fewer colour indices than corners means that some corners have no colour, which rules out a
  // uniform one. The test for emptiness protects the read of indices[0] below.
  if (!set.HasColors() || indices.size() < set.NumberOfCorners() || indices.empty()) {
    return std::nullopt;
  }
  const auto& colors = set.Colors();
  const ModelData_Color first = colors[std::size_t(indices[0])];
  for (const std::int32_t index : indices) {
    // Equal indices skip the colour comparison. Different indices may still name equal colours, so
    // a palette with duplicates can count as uniform.
    if (index != indices[0] && colors[std::size_t(index)] != first) {
      return std::nullopt;
    }
  }
  return first;
}

// The first source found wins: the set's material, then its single colour, then the colour shared
// by all corners, then the default grey. Only a material brings emissive, specular and shininess
// values.
Look LookOf(const ModelData_IndexedTriangleSet& set, const std::optional<ModelData_Color>& uniform, bool perVertex)
{
  Look look;
  const ModelData_Appearance appearance = set.Appearance();
  if (appearance.HasMaterial()) {
    const ModelData_Material& material = appearance.Material();
    look.base = material.DiffuseColor().Values();
    const auto& emissive = material.EmissiveColor().Values();
    const auto& specular = material.SpecularColor().Values();
    look.emissive = {emissive[0], emissive[1], emissive[2]};
    look.specular = {specular[0], specular[1], specular[2]};
    look.shininess = material.Shininess();
    look.is_default = false;
  } else if (appearance.HasColor()) {
    look.base = appearance.Color().Values();
    look.is_default = false;
  } else if (uniform) {
    look.base = uniform->Values();
    look.is_default = false;
  }
  if (perVertex) {
    // Per-vertex colours: glTF multiplies them with the base colour, which then must not tint them.
    look.base = {1.0f, 1.0f, 1.0f, look.base[3]};
  }
  return look;
}

// One triangle set ready to write; `material` is an index into Scene::materials.
struct SceneSet {
  ModelData_IndexedTriangleSet set;
  unsigned material = 0;
  bool per_vertex_colors = false; // corners differ in colour: written as vertex colours
};

// The geometry of a distinct part, stored once however many nodes place it. `sets` is empty when
// the part has no triangles; the entry is kept so that part indices stay valid.
struct ScenePart {
  std::string name;
  std::vector<SceneSet> sets;
};

// Children and part are indices into the Scene's vectors, which stay valid when those vectors
// grow. A part of -1 means the node shows no geometry.
struct SceneNode {
  std::string name;
  // Relative to the parent node, so a world position needs the product of the matrices from the
  // root down.
  Affine matrix = Identity;
  std::vector<std::size_t> children;
  std::ptrdiff_t part = -1;
};

// The format-neutral scene: nodes (the first is the root), distinct parts and materials.
class Scene
{
public:
  Scene(const std::vector<QuarnTool_NamedModel>& models, QuarnTool_Format format,
        const QuarnTool_ExportOptions& options)
  {
    const bool gltf = IsGltfLike(format);
    // glTF defines Y as up, so that family is turned unless the options say otherwise; STL and OBJ
    // keep the model's axes by default.
    const bool turn = options.y_up.value_or(gltf);
    // Millimetres per output unit. glTF lengths are metres, hence 1000; the other formats keep the
    // unit of the first model. A millimetre model written as glTF is scaled by 1 / 1000 = 0.001,
    // and one written to STL after an inch model by 1 / 25.4.
    const double outputUnit = options.unit.value_or(gltf             ? 1000.0
                                                    : models.empty() ? 1.0
                                                                     : models[0].model.LengthUnit());
    // The root must be the first node created, because the writers start from index 0. A single
    // model uses the root as its own node; several models hang below a common one called "models".
    const std::size_t root = NewNode(models.size() == 1 ? models[0].name : std::string("models"), kNone);
    for (const QuarnTool_NamedModel& named : models) {
      const QuarnTool_Figures figures = QuarnTool_Figures::Of(named.model, options.limits);
      // Checked before any node of this model is made: the walks over the finished tree are
      // recursive, so their stack use depends on this limit.
      if (figures.depth > options.max_depth) {
        throw QuarnTool_Error("the assembly tree is " + std::to_string(figures.depth) +
                              " instances deep; the writer takes at most " + std::to_string(options.max_depth));
      }
      // Parts have to be registered before the nodes, as VisitPart looks up each part's index
      // while the tree is walked.
      AddParts(figures, options.normals);
      const std::size_t top = models.size() == 1 ? root : NewNode(named.name, root);
      // The unit scale is set per model, so models in different units come out at the same scale
      // when written together.
      nodes[top].matrix = UnitAndAxes(named.model.LengthUnit() / outputUnit, false);
      AddNodes(named.model, top);
    }
    if (turn) {
      // Multiplying from the left applies the turn after whatever the root already does. For a
      // single model that is its unit scale; for several the root was the identity and the scales
      // sit one level below.
      nodes[root].matrix = Multiply(UnitAndAxes(1.0, true), nodes[root].matrix);
    }
    if (triangle_sets == 0) {
      // Nodes alone would make an empty glTF buffer list, which is invalid; nothing is written instead.
      throw QuarnTool_Error("the model has no triangles: nothing to write");
    }
  }

  // Index 0 is the root, and a node always comes after its parent.
  std::vector<SceneNode> nodes;
  std::vector<ScenePart> parts;
  std::vector<Look> materials;
  // Counts each distinct part's sets once, not once per placement.
  std::size_t triangle_sets = 0;
  // Also per distinct part. WriteStl makes its own count because it repeats the triangles for
  // every placement.
  std::size_t triangles = 0;

private:
  static constexpr std::size_t kNone = std::size_t(-1);

  // Returns the new node's index. Adding a node may move the whole vector, so a reference to an
  // element of `nodes` must not be held across this call.
  std::size_t NewNode(const std::string& name, std::size_t parent)
  {
    nodes.push_back({name, Identity, {}, -1});
    const std::size_t index = nodes.size() - 1;
    if (parent != kNone) {
      nodes[parent].children.push_back(index);
    }
    return index;
  }

  // The candidate index is the current size of `materials`. It is used only if the key is new, in
  // which case the look is appended at exactly that place.
  unsigned MaterialIndex(const Look& look)
  {
    const auto [found, added] = myMaterialIndex.emplace(look.Key(), static_cast<unsigned>(materials.size()));
    if (added) {
      materials.push_back(look);
    }
    return found->second;
  }

  // Turns the figures' distinct parts into ScenePart entries. Parts are recognised by address, so
  // two separate part objects with the same content are both written.
  void AddParts(const QuarnTool_Figures& figures, bool normals)
  {
    for (const QuarnTool_PartFigures& part : figures.distinct_parts) {
      // The index stored here is where the part lands at the end of this loop body. The part must
      // therefore be appended even if it has no usable set.
      const auto [found, added] = myPartIndex.emplace(part.part.get(), parts.size());
      if (!added) {
        continue; // the same part in another model written together
      }
      ScenePart scenePart;
      scenePart.name = QuarnTool_Name(part.part->Name());
      for (const QuarnTool_MeshFigures& mesh : part.meshes) {
        // Meshes that are not triangle sets, and empty ones, are left out. A part with nothing
        // else keeps an empty `sets`, and its nodes then carry no geometry.
        if (!mesh.is_triangle_set || mesh.triangles == 0) {
          continue;
        }
        SceneSet sceneSet;
        sceneSet.set = ModelData_IndexedTriangleSet(mesh.set);
        const std::optional<ModelData_Color> uniform = UniformColor(sceneSet.set);
        // True when corners differ in colour and also when some of them have none, since
        // UniformColor gives no result in either case.
        sceneSet.per_vertex_colors = sceneSet.set.HasColors() && !uniform;
        // The look is resolved before the normals are dropped, because the copy below takes over
        // coordinates and colours but not the appearance.
        sceneSet.material = MaterialIndex(LookOf(sceneSet.set, uniform, sceneSet.per_vertex_colors));
        if (!normals && sceneSet.set.HasNormals()) {
          // A copy without the normals: the model's own set stays as it is.
          ModelData_IndexedTriangleSet bare;
          const auto& xyz = sceneSet.set.Coordinates();
          const auto& indices = sceneSet.set.Indices();
          // Coordinates are a flat list of x, y, z, so the number of points is a third of its
          // length.
          bare.AddCoordinates(xyz.data(), xyz.size() / 3, indices.data(), indices.size());
          const auto& colors = sceneSet.set.Colors();
          const auto& colorIndices = sceneSet.set.ColorIndices();
          if (!colors.empty()) {
            bare.AddColors(colors.data(), colors.size(), colorIndices.data(), colorIndices.size());
          }
          sceneSet.set = bare;
        }
        ++triangle_sets;
        triangles += sceneSet.set.NumberOfTriangles();
        scenePart.sets.push_back(std::move(sceneSet));
      }
      parts.push_back(std::move(scenePart));
    }
  }

  // A node per instance placed, in the order of the walk; a part at the top gets a node of its own.
  class NodeVisitor : public ModelData_ModelVisitor
  {
  public:
    // The bottom of the stack is the model's top node, marked as not being an instance. A part or
    // assembly met directly below it therefore gets a node of its own.
    NodeVisitor(Scene& scene, std::size_t top) : myScene(scene) { myStack.push_back({top, false}); }

    // Creates the node and makes it current for what the instance places. Every entry pushed here
    // is removed by the matching VisitLeave.
    bool VisitEnter(const Handle(ModelData_Instance) & instance, const ModelData_Transformation&, bool) override
    {
      const std::size_t node = myScene.NewNode(QuarnTool_Name(instance->Name()), myStack.back().node);
      // The instance's own transformation is used, not the one handed in by the walk, because a
      // node's matrix is relative to its parent.
      myScene.nodes[node].matrix = instance->Transformation().Matrix();
      myStack.push_back({node, true});
      return true;
    }
    void VisitLeave(const Handle(ModelData_Instance) &) override { myStack.pop_back(); }

    bool VisitEnter(const Handle(ModelData_Assembly) & assembly, const ModelData_Transformation&, bool) override
    {
      // An instance's node stands for the assembly it places; an assembly at the top gets its own.
      const bool own = !myStack.back().is_instance;
      const std::size_t node =
          own ? myScene.NewNode(QuarnTool_Name(assembly->Name()), myStack.back().node) : myStack.back().node;
      // An entry is pushed even if no node was created, so that VisitLeave can pop without
      // conditions. Marking it as not an instance makes each part directly inside the assembly get
      // its own node instead of overwriting this one.
      myStack.push_back({node, false});
      return true;
    }
    void VisitLeave(const Handle(ModelData_Assembly) &) override { myStack.pop_back(); }

    // A placed part uses the node of its instance; otherwise a new node is added below the current
    // one.
    void VisitPart(const Handle(ModelData_Part) & part, const ModelData_Transformation&, bool) override
    {
      const std::size_t node = myStack.back().is_instance
                                   ? myStack.back().node
                                   : myScene.NewNode(QuarnTool_Name(part->Name()), myStack.back().node);
      const auto found = myScene.myPartIndex.find(part.get());
      // A part without triangles leaves the node's part at -1, so the node still appears in the
      // tree but shows nothing.
      if (found != myScene.myPartIndex.end() && !myScene.parts[found->second].sets.empty()) {
        myScene.nodes[node].part = static_cast<std::ptrdiff_t>(found->second);
      }
    }

  private:
    // `is_instance` tells that the node still awaits the assembly or part it places, which then
    // shares it.
    struct Entry {
      std::size_t node;
      bool is_instance;
    };
    Scene& myScene;
    std::vector<Entry> myStack;
  };

  void AddNodes(const ModelData_Model& model, std::size_t top)
  {
    NodeVisitor visitor(*this, top);
    model.Accept(visitor);
  }

  std::map<decltype(Look().Key()), unsigned> myMaterialIndex;
  // Keyed by plain pointers that own nothing, so the models must stay alive while the Scene is
  // being built.
  std::unordered_map<const ModelData_Part*, std::size_t> myPartIndex;
};

// A placed part: its world map and its name for OBJ.
struct Occurrence {
  std::size_t part;
  // Takes part coordinates straight to output coordinates, with unit scale and axis turn included,
  // as both come from nodes above the part.
  Affine world;
  std::string name;
};

// Every placed part in the order of the walk. The scene's depth is bounded by the writer's limit.
void CollectOccurrences(const Scene& scene, std::size_t node, const Affine& parent, const std::string& parentName,
                        std::vector<Occurrence>& out)
{
  const SceneNode& n = scene.nodes[node];
  const Affine world = Multiply(parent, n.matrix);
  // An instance without a name takes its parent's: "left" rather than "" for an unnamed leaf.
  const std::string& name = n.name.empty() ? parentName : n.name;
  // For a node "left" placing part "bolt" the name is "left-bolt". If the part is also called
  // "left", or has no name, it is just "left"; if the node has no name to use, the part's name
  // stands alone.
  if (n.part >= 0) {
    const std::string& partName = scene.parts[std::size_t(n.part)].name;
    out.push_back({std::size_t(n.part), world,
                   partName.empty() || partName == name ? name
                   : name.empty()                       ? partName
                                                        : name + "-" + partName});
  }
  // The resolved name is handed down, so a chain of unnamed nodes inherits from the nearest named
  // one above.
  for (const std::size_t child : n.children) {
    CollectOccurrences(scene, child, world, name, out);
  }
}

// The walk is depth-first from the root, a node before its children. A part placed ten times
// yields ten entries that share one part index.
std::vector<Occurrence> Occurrences(const Scene& scene)
{
  std::vector<Occurrence> out;
  CollectOccurrences(scene, 0, Identity, std::string(), out);
  return out;
}

// The normal map of an affine map: the cofactor matrix of its linear part, with the determinant's sign.
std::array<double, 9> NormalMatrix(const Affine& a)
{
  auto m = [&](int r, int c) { return a[std::size_t(r * 4 + c)]; };
  std::array<double, 9> cof{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      // Taking the neighbouring rows and columns cyclically gives the cofactors with their signs
      // already right, so no alternating sign is needed. For r = c = 0 this is m11 * m22 - m12 *
      // m21.
      cof[std::size_t(r * 3 + c)] = m((r + 1) % 3, (c + 1) % 3) * m((r + 2) % 3, (c + 2) % 3) -
                                    m((r + 1) % 3, (c + 2) % 3) * m((r + 2) % 3, (c + 1) % 3);
    }
  }
  const double determinant = m(0, 0) * cof[0] + m(0, 1) * cof[1] + m(0, 2) * cof[2];
  // Normals transform by the inverse transpose, which is the cofactor matrix divided by the
  // determinant. ApplyNormal normalises the length, so only the sign of that division matters: a
  // mirroring map has a negative determinant and needs the flip. Not dividing also keeps a
  // flattening map, with determinant 0, from causing a division by zero.
  if (determinant < 0) {
    for (double& v : cof) {
      v = -v;
    }
  }
  return cof;
}

// Applies the linear part and the translation. `out` must not overlap `p`, because the input is
// read again after the first result is stored.
void Apply(const Affine& a, const double* p, double* out)
{
  for (int r = 0; r < 3; ++r) {
    out[r] = a[std::size_t(r * 4)] * p[0] + a[std::size_t(r * 4 + 1)] * p[1] + a[std::size_t(r * 4 + 2)] * p[2] +
             a[std::size_t(r * 4 + 3)];
  }
}

// Applies the matrix and scales the result to unit length. A normal that vanishes or overflows
// gives the zero vector and false; WriteObj prints that vector all the same, which keeps its
// normal numbering in step with the stored list.
bool ApplyNormal(const std::array<double, 9>& m, const double* n, double* out)
{
  for (int r = 0; r < 3; ++r) {
    out[r] = m[std::size_t(r * 3)] * n[0] + m[std::size_t(r * 3 + 1)] * n[1] + m[std::size_t(r * 3 + 2)] * n[2];
  }
  const double length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
  // Written as a negation so that NaN, for which every comparison is false, is caught too.
  if (!(length > 0) || !std::isfinite(length)) {
    out[0] = out[1] = out[2] = 0.0;
    return false;
  }
  for (int k = 0; k < 3; ++k) {
    out[k] /= length;
  }
  return true;
}

// Whether every corner of the set has a normal.
bool HasCornerNormals(const ModelData_IndexedTriangleSet& set)
{
  // The writers read one normal index per corner, so a shorter list must count as having no
  // normals, or they would read past its end.
  return set.HasNormals() && set.NormalIndices().size() >= set.NumberOfCorners();
}

// ---- glTF ----

// The vertices of a glTF primitive: a point whose corners differ in normal or colour needs a vertex for
// each combination. Empty maps mean vertex = point.
struct Vertices {
  // Set even when the maps are empty, in which case it is the number of points.
  std::size_t count = 0;
  std::vector<std::int32_t> point;  // vertex → point
  std::vector<std::int32_t> normal; // vertex → normal, when written
  std::vector<std::int32_t> color;  // vertex → colour, when written
  std::vector<std::uint32_t> index; // corner → vertex
};

// Makes one vertex per distinct combination of point, normal and colour that the corners use. Most
// lookups are meant to end at `first`, which holds the first vertex made for each point; only
// further combinations go into the hash map.
Vertices VerticesOf(const ModelData_IndexedTriangleSet& set, bool normals, bool colors)
{
  Vertices v;
  const auto& points = set.Indices();
  const std::size_t corners = set.NumberOfCorners();
  // With neither attribute to separate corners, the points serve as vertices directly, including
  // those no triangle uses.
  if (!normals && !colors) {
    v.count = set.NumberOfPoints();
    return v;
  }
  const auto& normalIndices = set.NormalIndices();
  const auto& colorIndices = set.ColorIndices();
  // An attribute that is not written is given as -1 for all corners, so it never splits a vertex.
  auto normalOf = [&](std::size_t corner) { return normals ? normalIndices[corner] : -1; };
  // Corners without a colour take the first colour of the palette (white would be a guess too).
  auto colorOf = [&](std::size_t corner) {
    return colors ? (corner < colorIndices.size() ? colorIndices[corner] : 0) : -1;
  };
  std::vector<std::int32_t> first(set.NumberOfPoints(), -1);
  struct KeyHash {
    std::size_t operator()(const std::tuple<std::int32_t, std::int32_t, std::int32_t>& k) const
    {
      // The casts through uint32 stop a -1 from being sign-extended into the upper half. A
      // collision costs only time, since the map still compares the whole tuple.
      return std::hash<std::uint64_t>()((std::uint64_t(std::uint32_t(std::get<0>(k))) << 32) ^
                                        (std::uint64_t(std::uint32_t(std::get<1>(k))) * 0x9E3779B97F4A7C15ull) ^
                                        std::uint32_t(std::get<2>(k)));
    }
  };
  std::unordered_map<std::tuple<std::int32_t, std::int32_t, std::int32_t>, std::uint32_t, KeyHash> extra;
  v.index.resize(corners);
  v.point.reserve(set.NumberOfPoints());
  // Say point 5 appears at four corners with normals 2, 2, 7, 7. The first corner creates vertex 0
  // and records it in `first`; the second matches it; the third finds nothing in `extra` and
  // creates vertex 1 there; the fourth finds vertex 1.
  for (std::size_t corner = 0; corner < corners; ++corner) {
    const std::int32_t p = points[corner];
    const std::int32_t n = normalOf(corner);
    const std::int32_t c = colorOf(corner);
    // A reference, so the assignment further down records the point's first vertex in the table.
    std::int32_t& f = first[std::size_t(p)];
    std::uint32_t vertex = 0;
    if (f >= 0 && (!normals || v.normal[std::size_t(f)] == n) && (!colors || v.color[std::size_t(f)] == c)) {
      vertex = std::uint32_t(f);
    } else {
      const auto key = std::make_tuple(p, n, c);
      // A point without a first vertex cannot have further ones, so the hash lookup is skipped.
      const auto found = f >= 0 ? extra.find(key) : extra.end();
      if (found != extra.end()) {
        vertex = found->second;
      } else {
        vertex = static_cast<std::uint32_t>(v.point.size());
        v.point.push_back(p);
        if (normals) {
          v.normal.push_back(n);
        }
        if (colors) {
          v.color.push_back(c);
        }
        if (f < 0) {
          f = static_cast<std::int32_t>(vertex);
        } else {
          extra.emplace(key, vertex);
        }
      }
    }
    v.index[corner] = vertex;
  }
  v.count = v.point.size();
  return v;
}

// Builds the tinygltf model for a Scene. Build is meant to run once per builder, because it
// appends to the model and empties the regions. The Scene must outlive the builder, and the
// builder must outlive the reference that Build returns.
class GltfBuilder
{
public:
  GltfBuilder(const Scene& scene) : myScene(scene)
  {
    myModel.asset.version = "2.0";
    myModel.asset.generator = "quarn";
    // The only buffer, number 0, which LayOutRegions fills at the end.
    myModel.buffers.emplace_back();
  }

  tinygltf::Model& Build(QuarnTool_ExportFigures& figures)
  {
    Reserve();
    // Materials are added in the Scene's order, so the material indices held by the sets are valid
    // glTF indices without translation.
    for (const Look& look : myScene.materials) {
      AddMaterial(look);
    }
    // Parts without sets produce no mesh, so mesh numbers can fall behind part numbers. If the
    // middle one of three parts is empty, the map is 0, -1, 1.
    std::vector<int> meshOfPart(myScene.parts.size(), -1);
    for (std::size_t p = 0; p < myScene.parts.size(); ++p) {
      const ScenePart& part = myScene.parts[p];
      if (part.sets.empty()) {
        continue;
      }
      tinygltf::Mesh mesh;
      mesh.name = part.name;
      for (const SceneSet& set : part.sets) {
        mesh.primitives.push_back(Primitive(set, part.name));
      }
      meshOfPart[p] = static_cast<int>(myModel.meshes.size());
      myModel.meshes.push_back(std::move(mesh));
    }
    // Nodes are copied one for one, which lets child indices carry over unchanged and lets
    // TreeJson refer to glTF nodes by the Scene's index.
    myModel.nodes.resize(myScene.nodes.size());
    for (std::size_t i = 0; i < myScene.nodes.size(); ++i) {
      const SceneNode& from = myScene.nodes[i];
      tinygltf::Node& node = myModel.nodes[i];
      node.name = from.name;
      // glTF takes a node without a matrix as the identity, so leaving it out shortens the JSON.
      if (from.matrix != Identity) {
        const Affine& m = from.matrix;
        // The affine map is stored by rows and glTF wants a 4×4 matrix by columns. The translation
        // m[3], m[7], m[11] therefore ends up in elements 12 to 14.
        node.matrix = {m[0], m[4], m[8], 0, m[1], m[5], m[9], 0, m[2], m[6], m[10], 0, m[3], m[7], m[11], 1};
      }
      node.children.assign(from.children.begin(), from.children.end());
      if (from.part >= 0) {
        node.mesh = meshOfPart[std::size_t(from.part)];
      }
    }
    tinygltf::Scene scene;
    scene.nodes.push_back(0);
    myModel.scenes.push_back(scene);
    myModel.defaultScene = 0;
    // Has to come after the last primitive, since the size and place of each region are known only
    // then.
    LayOutRegions();
    figures.nodes = myModel.nodes.size();
    // This counts triangle sets, each a glTF primitive, and not the mesh objects, which can hold
    // several.
    figures.meshes = myScene.triangle_sets;
    figures.materials = myModel.materials.size();
    figures.triangles = myScene.triangles;
    return myModel;
  }

private:
  // The buffer's data is kept in three regions, one buffer view each: vectors of three floats (points
  // and normals, which share a stride), colours (four floats) and indices. Few views keep the JSON small.
  enum Region { Vec3 = 0, Vec4 = 1, Index = 2, Regions = 3 };

  // Sets memory aside to avoid repeated growth. It is only an estimate: splitting points by normal
  // or colour can need more, and then the vectors grow as usual.
  void Reserve()
  {
    std::size_t corners = 0;
    std::size_t vertices = 0;
    for (const ScenePart& part : myScene.parts) {
      for (const SceneSet& set : part.sets) {
        corners += set.set.NumberOfCorners();
        vertices += set.set.NumberOfPoints();
      }
    }
    // 12 bytes for a position and 12 for a normal.
    myRegions[Vec3].reserve(vertices * 24);
    myRegions[Index].reserve(corners * 4);
  }

  // Room for `bytes` at the end of a region, 4-aligned; `offset` gets its place in the region.
  unsigned char* Room(Region region, std::size_t bytes, std::size_t& offset)
  {
    std::vector<unsigned char>& data = myRegions[region];
    // Rounds up to the next multiple of 4, so after 6 bytes of data the next block starts at 8.
    // The returned pointer is good only until the next call for the same region, because the
    // resize may move the data.
    offset = (data.size() + 3) & ~std::size_t(3);
    data.resize(offset + bytes);
    return data.data() + offset;
  }

  // One buffer view per non-empty region, the regions laid one after the other in the buffer; the
  // accessors named their region in place of the view.
  void LayOutRegions()
  {
    const int targets[Regions] = {TINYGLTF_TARGET_ARRAY_BUFFER, TINYGLTF_TARGET_ARRAY_BUFFER,
                                  TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER};
    // Bytes from one element to the next: 3 floats and 4 floats. Index views take no stride in
    // glTF, hence 0.
    const int strides[Regions] = {12, 16, 0};
    std::size_t total = 0;
    for (const auto& region : myRegions) {
      // Each region is padded to a multiple of 4 so that the next one starts aligned. With 36
      // bytes of vectors and 6 of indices the buffer has 36 + 8 = 44 bytes; the index view starts
      // at 36 and has length 6, without the padding.
      total += (region.size() + 3) & ~std::size_t(3);
    }
    std::vector<unsigned char>& data = myModel.buffers[0].data;
    data.assign(total, 0);
    int viewOf[Regions] = {-1, -1, -1};
    std::size_t at = 0;
    for (int r = 0; r < Regions; ++r) {
      if (myRegions[r].empty()) {
        continue;
      }
      std::memcpy(data.data() + at, myRegions[r].data(), myRegions[r].size());
      tinygltf::BufferView view;
      view.buffer = 0;
      view.byteOffset = at;
      view.byteLength = myRegions[r].size();
      view.byteStride = static_cast<std::size_t>(strides[r]);
      view.target = targets[r];
      viewOf[r] = static_cast<int>(myModel.bufferViews.size());
      myModel.bufferViews.push_back(view);
      at += (myRegions[r].size() + 3) & ~std::size_t(3);
      // Swapping with an empty vector releases the memory at once, where clear() would keep it
      // allocated beside the copy.
      std::vector<unsigned char>().swap(myRegions[r]);
    }
    for (tinygltf::Accessor& accessor : myModel.accessors) {
      // Replaces the region number by the number of its view. Without colours no view exists for
      // that region, so Index, which is 2, becomes view 1. Running this twice would translate view
      // numbers as if they were regions.
      accessor.bufferView = viewOf[accessor.bufferView];
    }
  }

  // Appends an accessor and returns its index. Offsets are relative to the region and need no
  // change later, since each region becomes exactly one view.
  int Accessor(Region region, std::size_t offset, int componentType, int type, std::size_t count,
               std::vector<double> min = {}, std::vector<double> max = {})
  {
    tinygltf::Accessor accessor;
    accessor.bufferView = region; // the view is known once every region is filled
    accessor.byteOffset = offset;
    accessor.componentType = componentType;
    accessor.type = type;
    accessor.count = count;
    accessor.minValues = std::move(min);
    accessor.maxValues = std::move(max);
    myModel.accessors.push_back(std::move(accessor));
    return static_cast<int>(myModel.accessors.size() - 1);
  }

  // Writes the attributes and indices of one set into the regions and returns the primitive that
  // refers to them. Each block is filled before the next Room call, which could invalidate its
  // pointer.
  tinygltf::Primitive Primitive(const SceneSet& sceneSet, const std::string& partName)
  {
    const ModelData_IndexedTriangleSet& set = sceneSet.set;
    const bool normals = HasCornerNormals(set);
    const bool colors = sceneSet.per_vertex_colors;
    const Vertices vertices = VerticesOf(set, normals, colors);
    const std::size_t corners = set.NumberOfCorners();
    if (vertices.count > 0xFFFFFFFFu || corners > 0xFFFFFFFFu) {
      throw QuarnTool_Error("part \"" + partName + "\" has more vertices than the output can index");
    }
    tinygltf::Primitive primitive;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    primitive.material = static_cast<int>(sceneSet.material);

    std::size_t offset = 0;
    const auto& xyz = set.Coordinates();
    {
      auto* out = reinterpret_cast<float*>(Room(Vec3, vertices.count * 12, offset));
      float low[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
      float high[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
      for (std::size_t v = 0; v < vertices.count; ++v) {
        const std::size_t p = vertices.point.empty() ? v : std::size_t(vertices.point[v]);
        for (int k = 0; k < 3; ++k) {
          const float value = ToFloat(xyz[3 * p + std::size_t(k)], partName);
          out[3 * v + std::size_t(k)] = value;
          // The bounds are taken from the rounded floats and not from the doubles, so they match
          // the stored data exactly. glTF requires them for positions.
          low[k] = std::min(low[k], value);
          high[k] = std::max(high[k], value);
        }
      }
      primitive.attributes["POSITION"] =
          Accessor(Vec3, offset, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, vertices.count,
                   {low[0], low[1], low[2]}, {high[0], high[1], high[2]});
    }
    if (normals) {
      const auto& stored = set.Normals();
      auto* out = reinterpret_cast<float*>(Room(Vec3, vertices.count * 12, offset));
      for (std::size_t v = 0; v < vertices.count; ++v) {
        const double* n = &stored[3 * std::size_t(vertices.normal[v])];
        // Unit length in single precision: renormalised after the rounding.
        float f[3] = {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])};
        const float length = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
        for (int k = 0; k < 3; ++k) {
          // A normal that has no length becomes (0, 0, 1), because glTF expects unit vectors.
          out[3 * v + std::size_t(k)] = length > 0 ? f[k] / length : (k == 2 ? 1.0f : 0.0f);
        }
      }
      primitive.attributes["NORMAL"] =
          Accessor(Vec3, offset, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, vertices.count);
    }
    if (colors) {
      const auto& palette = set.Colors();
      auto* out = reinterpret_cast<float*>(Room(Vec4, vertices.count * 16, offset));
      for (std::size_t v = 0; v < vertices.count; ++v) {
        const auto& c = palette[std::size_t(vertices.color[v])].Values();
        // 16 bytes are the four floats red, green, blue and alpha.
        std::memcpy(out + 4 * v, c.data(), 16);
      }
      primitive.attributes["COLOR_0"] =
          Accessor(Vec4, offset, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, vertices.count);
    }
    const auto& pointIndices = set.Indices();
    auto indexOf = [&](std::size_t corner) {
      return vertices.index.empty() ? static_cast<std::uint32_t>(pointIndices[corner]) : vertices.index[corner];
    };
    // Short indices halve the index data. With 65535 vertices the highest index is 65534, which
    // leaves out 65535, the value glTF reserves for primitive restart; 65536 vertices already need
    // 32 bits.
    if (vertices.count <= 0xFFFF) {
      auto* out = reinterpret_cast<std::uint16_t*>(Room(Index, corners * 2, offset));
      for (std::size_t corner = 0; corner < corners; ++corner) {
        out[corner] = static_cast<std::uint16_t>(indexOf(corner));
      }
      primitive.indices =
          Accessor(Index, offset, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, corners);
    } else {
      auto* out = reinterpret_cast<std::uint32_t*>(Room(Index, corners * 4, offset));
      for (std::size_t corner = 0; corner < corners; ++corner) {
        out[corner] = indexOf(corner);
      }
      primitive.indices = Accessor(Index, offset, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, corners);
    }
    return primitive;
  }

  void AddMaterial(const Look& look)
  {
    tinygltf::Material material;
    // The number in the name is the material's index, by the same scheme as MaterialName uses for
    // OBJ.
    material.name = look.is_default ? std::string("default") : "material_" + std::to_string(myModel.materials.size());
    material.pbrMetallicRoughness.baseColorFactor = {look.base[0], look.base[1], look.base[2], look.base[3]};
    material.pbrMetallicRoughness.metallicFactor = 0.0;
    // Shininess 0 gives sqrt(2 / 2) = 1, fully rough; 128 gives sqrt(2 / 130), about 0.12, a tight
    // highlight.
    material.pbrMetallicRoughness.roughnessFactor = look.Roughness();
    if (look.emissive != std::array<float, 3>{0.0f, 0.0f, 0.0f}) {
      material.emissiveFactor = {look.emissive[0], look.emissive[1], look.emissive[2]};
    }
    // glTF's default mode is opaque and ignores alpha, so transparency has to be switched on.
    if (look.base[3] < 1.0f) {
      material.alphaMode = "BLEND";
    }
    // CAD tessellations are often open sheets or mixed in orientation: show both sides.
    material.doubleSided = true;
    myModel.materials.push_back(std::move(material));
  }

  const Scene& myScene;
  tinygltf::Model myModel;
  // Raw bytes per region, indexed by Region. They are moved into the buffer and released by
  // LayOutRegions.
  std::vector<unsigned char> myRegions[Regions];
};

// The two flags ask for compact JSON and the binary container.
void WriteGlb(tinygltf::Model& model, std::ostream& out)
{
  tinygltf::TinyGLTF writer;
  writer.WriteGltfSceneToStream(&model, out, false, true);
}

// ---- STL ----

void WriteStl(const Scene& scene, bool normals, QuarnTool_Output& out)
{
  // STL has no instancing, so each placement of a part is written out in full.
  const std::vector<Occurrence> occurrences = Occurrences(scene);
  // The format puts the count ahead of the triangles, so it is totalled first, in 64 bits so that
  // the limit can be checked before narrowing.
  std::uint64_t count = 0;
  for (const Occurrence& occurrence : occurrences) {
    for (const SceneSet& set : scene.parts[occurrence.part].sets) {
      count += set.set.NumberOfTriangles();
    }
  }
  if (count > 0xFFFFFFFFu) {
    throw QuarnTool_Error("the model places " + std::to_string(count) +
                          " triangles; binary STL holds at most 4294967295");
  }
  // The rest of the 80 bytes stays zero. The text must not begin with "solid", by which readers
  // recognise ASCII STL.
  char header[80] = {};
  std::snprintf(header, sizeof header, "binary STL written by quarn");
  out.Write(header, 80);
  const auto count32 = static_cast<std::uint32_t>(count);
  out.Write(&count32, 4);
  std::vector<unsigned char> block;
  for (const Occurrence& occurrence : occurrences) {
    const std::string& partName = scene.parts[occurrence.part].name;
    for (const SceneSet& sceneSet : scene.parts[occurrence.part].sets) {
      const ModelData_IndexedTriangleSet& set = sceneSet.set;
      const auto& xyz = set.Coordinates();
      const auto& indices = set.Indices();
      const std::size_t triangles = set.NumberOfTriangles();
      // A binary STL triangle takes 50 bytes: 12 floats, which are the normal and three corners,
      // and 2 attribute bytes. The block is reused from set to set and written once per set.
      block.resize(triangles * 50);
      for (std::size_t t = 0; t < triangles; ++t) {
        double p[3][3];
        for (int k = 0; k < 3; ++k) {
          // Corners are placed in double precision and rounded only when stored, so the normal is
          // computed from the unrounded values.
          Apply(occurrence.world, &xyz[3 * std::size_t(indices[3 * t + std::size_t(k)])], p[k]);
        }
        // Starts at zero, so the normal stays (0, 0, 0) when normals are not wanted or the
        // triangle has no area.
        float record[12] = {};
        if (normals) {
          // The facet normal by the right-hand rule of the placed corners.
          const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
          const double v[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
          // For corners (0,0,0), (1,0,0) and (0,1,0), u is (1,0,0), v is (0,1,0) and the normal is
          // (0,0,1). The normals stored in the model play no part here.
          double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
          const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
          if (length > 0 && std::isfinite(length)) {
            for (int k = 0; k < 3; ++k) {
              record[k] = static_cast<float>(n[k] / length);
            }
          }
        }
        for (int c = 0; c < 3; ++c) {
          for (int k = 0; k < 3; ++k) {
            record[3 + 3 * c + k] = ToFloat(p[c][k], partName);
          }
        }
        // Copied as bytes, since records 50 bytes apart are not all aligned for floats.
        std::memcpy(&block[50 * t], record, 48);
        block[50 * t + 48] = 0;
        block[50 * t + 49] = 0;
      }
      out.Write(block.data(), block.size());
    }
  }
}

// ---- OBJ ----

// A name OBJ and MTL readers take as one word: spaces and controls become '_'.
std::string ObjName(const std::string& name)
{
  std::string safe = name.empty() ? std::string("unnamed") : name;
  for (char& c : safe) {
    // The cast keeps UTF-8 bytes above 127 from being negative and so being taken for controls.
    // '#' starts a comment in both formats; "M6 bolt#2" becomes "M6_bolt_2".
    if (static_cast<unsigned char>(c) <= ' ' || c == '#') {
      c = '_';
    }
  }
  return safe;
}

// Collects text and hands it to the output in large blocks. The destructor writes nothing, so a
// user must finish with Flush(true) or the tail is lost.
class TextOut
{
public:
  explicit TextOut(QuarnTool_Output& out) : myOut(out) { myBuffer.reserve(1 << 16); }
  ~TextOut() = default;

  TextOut& operator<<(const std::string& text)
  {
    myBuffer += text;
    return Flush(false);
  }
  TextOut& operator<<(const char* text)
  {
    myBuffer += text;
    return Flush(false);
  }
  // std::to_chars ignores the locale, so the decimal separator is always a point. The callers cast
  // floats to double to select this overload.
  TextOut& operator<<(double value)
  {
    char digits[32];
    // Shortest text that reads back as the same single-precision value the other writers store.
    const auto result = std::to_chars(digits, digits + sizeof digits, static_cast<float>(value));
    myBuffer.append(digits, result.ptr);
    return Flush(false);
  }
  TextOut& operator<<(std::size_t value)
  {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    myBuffer.append(digits, result.ptr);
    return Flush(false);
  }
  TextOut& Flush(bool always)
  {
    // The threshold lies 256 bytes below the reserved 65536, so that a short piece added to an
    // almost full buffer does not make it grow.
    if (always || myBuffer.size() >= (1 << 16) - 256) {
      myOut.Write(myBuffer.data(), myBuffer.size());
      myBuffer.clear();
    }
    return *this;
  }

private:
  QuarnTool_Output& myOut;
  std::string myBuffer;
};

// WriteMtl and WriteObj both take the name from here, so that each usemtl finds its newmtl.
std::string MaterialName(const Scene& scene, unsigned index)
{
  return scene.materials[index].is_default ? std::string("default") : "material_" + std::to_string(index);
}

void WriteMtl(const Scene& scene, QuarnTool_Output& file)
{
  TextOut out(file);
  out << "# written by quarn\n";
  for (unsigned i = 0; i < scene.materials.size(); ++i) {
    const Look& look = scene.materials[i];
    out << "\nnewmtl " << MaterialName(scene, i) << "\n";
    out << "Kd " << double(look.base[0]) << " " << double(look.base[1]) << " " << double(look.base[2]) << "\n";
    out << "Ks " << double(look.specular[0]) << " " << double(look.specular[1]) << " " << double(look.specular[2])
        << "\n";
    out << "Ke " << double(look.emissive[0]) << " " << double(look.emissive[1]) << " " << double(look.emissive[2])
        << "\n";
    out << "Ns " << double(look.shininess) << "\n";
    // Opacity: 1 opaque; the writers before it (and readers that know only Tr) also get Tr = 1 - d.
    out << "d " << double(look.base[3]) << "\n";
    if (look.base[3] < 1.0f) {
      out << "Tr " << double(1.0f - look.base[3]) << "\n";
    }
    // Illumination model 2 stands for diffuse colour with a specular highlight.
    out << "illum 2\n";
  }
  out.Flush(true);
}

void WriteObj(const Scene& scene, bool normals, const std::string& mtlName, QuarnTool_Output& file)
{
  TextOut out(file);
  out << "# written by quarn\nmtllib " << mtlName << "\n";
  // OBJ numbers start at 1 and run through the whole file instead of starting anew per object.
  // After a first set with 8 points, the next set's base is 9.
  std::size_t vertexBase = 1;
  std::size_t normalBase = 1;
  std::map<std::string, std::size_t> seen;
  for (const Occurrence& occurrence : Occurrences(scene)) {
    std::string name = ObjName(occurrence.name);
    // The first "bolt" keeps its name and the second becomes "bolt_2".
    const std::size_t repeat = ++seen[name];
    if (repeat > 1) {
      name += "_" + std::to_string(repeat);
    }
    out << "\no " << name << "\n";
    // Depends only on the placement, so it is computed once for all the sets of the part.
    const std::array<double, 9> normalMatrix = NormalMatrix(occurrence.world);
    for (const SceneSet& sceneSet : scene.parts[occurrence.part].sets) {
      const ModelData_IndexedTriangleSet& set = sceneSet.set;
      const auto& xyz = set.Coordinates();
      const std::size_t points = set.NumberOfPoints();
      // Vertex colours as OBJ readers take them (v x y z r g b): a point gets the colour of its first
      // coloured corner.
      std::vector<std::int32_t> pointColor;
      if (sceneSet.per_vertex_colors) {
        pointColor.assign(points, -1);
        const auto& corners = set.Indices();
        const auto& colorIndices = set.ColorIndices();
        // Bounded by both lists, because the colour indices may cover only some of the corners.
        for (std::size_t corner = 0; corner < colorIndices.size() && corner < corners.size(); ++corner) {
          std::int32_t& c = pointColor[std::size_t(corners[corner])];
          if (c < 0) {
            c = colorIndices[corner];
          }
        }
      }
      for (std::size_t p = 0; p < points; ++p) {
        double w[3];
        Apply(occurrence.world, &xyz[3 * p], w);
        out << "v " << w[0] << " " << w[1] << " " << w[2];
        if (!pointColor.empty()) {
          // A point that no coloured corner uses takes palette entry 0, the same choice as
          // VerticesOf makes for corners without a colour.
          const auto& c = set.Colors()[std::size_t(std::max(pointColor[p], 0))].Values();
          out << " " << double(c[0]) << " " << double(c[1]) << " " << double(c[2]);
        }
        out << "\n";
      }
      const bool withNormals = normals && HasCornerNormals(set);
      std::size_t normalCount = 0;
      if (withNormals) {
        const auto& stored = set.Normals();
        // All stored normals are written in their own order, used or not, so a face needs only the
        // base added to its index.
        normalCount = stored.size() / 3;
        for (std::size_t n = 0; n < normalCount; ++n) {
          double w[3];
          ApplyNormal(normalMatrix, &stored[3 * n], w);
          out << "vn " << w[0] << " " << w[1] << " " << w[2] << "\n";
        }
      }
      out << "usemtl " << MaterialName(scene, sceneSet.material) << "\n";
      const auto& indices = set.Indices();
      const auto& normalIndices = set.NormalIndices();
      for (std::size_t t = 0; t < set.NumberOfTriangles(); ++t) {
        out << "f";
        for (std::size_t k = 0; k < 3; ++k) {
          const std::size_t corner = 3 * t + k;
          // Model indices start at 0, so with a base of 9 the set's first point is written as 9.
          // The form "v//vn" leaves the texture coordinate empty.
          out << " " << (vertexBase + std::size_t(indices[corner]));
          if (withNormals) {
            out << "//" << (normalBase + std::size_t(normalIndices[corner]));
          }
        }
        out << "\n";
      }
      // Advanced only after the faces, which still need the old bases. The two counters move
      // separately, as a set without normals adds points alone.
      vertexBase += points;
      normalBase += normalCount;
    }
  }
  out.Flush(true);
}

// The assembly tree for the HTML page: names and, per node, the glTF node it shows.
void TreeJson(const Scene& scene, std::size_t node, std::string& out, std::size_t depth)
{
  const SceneNode& n = scene.nodes[node];
  out += "{\"name\":";
  // Bytes that are not valid UTF-8 are replaced; the default handler would throw and end the
  // export because of a name.
  out += nlohmann::json(n.name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  out += ",\"node\":" + std::to_string(node);
  if (n.part >= 0) {
    out += ",\"part\":";
    out += nlohmann::json(scene.parts[std::size_t(n.part)].name)
               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  out += ",\"children\":[";
  for (std::size_t i = 0; i < n.children.size(); ++i) {
    if (i > 0) {
      out += ",";
    }
    // The recursion goes no deeper than the node tree, whose depth the Scene has already limited.
    // A leaf ends as {"name":"left","node":2,"part":"bolt","children":[]}.
    TreeJson(scene, n.children[i], out, depth + 1);
  }
  out += "]}";
}

} // namespace

// The match is exact and without a dot: "glb" is found, while "GLB" and ".glb" give no value.
std::optional<QuarnTool_Format> QuarnTool_FormatOfName(const std::string& name)
{
  for (const FormatEntry& entry : Formats) {
    if (name == entry.name) {
      return entry.format;
    }
  }
  return std::nullopt;
}

const char* QuarnTool_FormatName(QuarnTool_Format format)
{
  return EntryOf(format).name;
}

const char* QuarnTool_FormatExtension(QuarnTool_Format format)
{
  return EntryOf(format).extension;
}

std::optional<QuarnTool_Format> QuarnTool_FormatOfPath(const std::string& path)
{
  const std::string extension = Base_FileFormatRecognizer::ExtensionOf(path.c_str());
  for (const FormatEntry& entry : Formats) {
    if (extension == entry.extension) {
      return entry.format;
    }
  }
  return std::nullopt;
}

// Gives the format's name, or an empty string if the extension is not one that can be written.
std::string QuarnTool_ExportFormatOf(const std::string& path)
{
  const std::optional<QuarnTool_Format> format = QuarnTool_FormatOfPath(path);
  return format ? EntryOf(*format).name : "";
}

bool QuarnTool_CanWriteToStandardOutput(QuarnTool_Format format)
{
  return format == QuarnTool_Format::Glb || format == QuarnTool_Format::Stl;
}

namespace {
// Millimetres per unit. QuarnTool_UnitName compares with these values exactly.
const struct {
  const char* name;
  double millimetres;
} Units[] = {{"mm", 1.0}, {"cm", 10.0}, {"m", 1000.0}, {"in", 25.4}, {"ft", 304.8}};
} // namespace

std::optional<double> QuarnTool_UnitOfName(const std::string& name)
{
  for (const auto& unit : Units) {
    if (name == unit.name) {
      return unit.millimetres;
    }
  }
  return std::nullopt;
}

// 25.4 gives "in", while a value outside the table is spelled out, as 2.5 gives "2.5 mm".
std::string QuarnTool_UnitName(double millimetres)
{
  for (const auto& unit : Units) {
    if (millimetres == unit.millimetres) {
      return unit.name;
    }
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.9g mm", millimetres);
  return text;
}

// Takes the format from the path's extension and passes on to the overload below.
QuarnTool_ExportFigures QuarnTool_Export(const std::vector<QuarnTool_NamedModel>& models, const std::string& path,
                                         const QuarnTool_ExportOptions& options)
{
  const std::optional<QuarnTool_Format> format = QuarnTool_FormatOfPath(path);
  if (!format) {
    throw QuarnTool_Error("cannot write " + path + ": the output's extension must be .glb, .gltf, .stl, .obj or .html");
  }
  return QuarnTool_Export(models, path, *format, options);
}

QuarnTool_ExportFigures QuarnTool_Export(const std::vector<QuarnTool_NamedModel>& models, const std::string& path,
                                         QuarnTool_Format format, const QuarnTool_ExportOptions& options)
{
  if (path == "-" && !QuarnTool_CanWriteToStandardOutput(format)) {
    throw QuarnTool_Error(std::string("cannot write ") + EntryOf(format).name +
                          " to standard output: it is more than one file (use glb or stl)");
  }
  // Built before an output is opened, so a model that is too deep or has no triangles fails before
  // this function opens a file.
  const Scene scene(models, format, options);
  QuarnTool_ExportFigures figures;
  // STL and OBJ report these figures as they are; for the glTF family Build sets them again.
  figures.nodes = scene.nodes.size();
  figures.meshes = scene.triangle_sets;
  figures.materials = scene.materials.size();
  figures.triangles = scene.triangles;

  switch (format) {
  case QuarnTool_Format::Glb: {
    GltfBuilder builder(scene);
    tinygltf::Model& model = builder.Build(figures);
    QuarnTool_Output out(path);
    WriteGlb(model, out.Stream());
    out.Close();
    break;
  }
  case QuarnTool_Format::Gltf: {
    GltfBuilder builder(scene);
    tinygltf::Model& model = builder.Build(figures);
    const fs::path gltfPath(path);
    // "a/part.gltf" gets "a/part.bin" beside it. The JSON holds only the bare name, so the pair
    // can be moved together.
    const std::string binName = gltfPath.stem().string() + ".bin";
    const fs::path binPath = gltfPath.parent_path() / binName;
    QuarnTool_Output bin(binPath.string());
    const auto& data = model.buffers[0].data;
    bin.Write(data.data(), data.size());
    // Keep is called for the .bin only once the .gltf has been written and closed; an exception in
    // between skips it.
    bin.Close(false);
    // The buffer is written as its own file; the JSON names it and holds its length.
    tinygltf::Model json = std::move(model);
    const std::size_t byteLength = json.buffers[0].data.size();
    // With no buffer in the model the writer puts no data into the text. The entry is put back
    // below by hand, which is why its length is read first.
    json.buffers.clear();
    tinygltf::TinyGLTF writer;
    std::ostringstream text;
    writer.WriteGltfSceneToStream(&json, text, true, false);
    nlohmann::json document = nlohmann::json::parse(text.str());
    document["buffers"] = nlohmann::json::array({{{"byteLength", byteLength}, {"uri", binName}}});
    const std::string output = document.dump(2) + "\n";
    QuarnTool_Output out(path);
    out.Write(output.data(), output.size());
    out.Close();
    bin.Keep();
    break;
  }
  case QuarnTool_Format::Html: {
    GltfBuilder builder(scene);
    tinygltf::Model& model = builder.Build(figures);
    std::ostringstream glb;
    // The page embeds the GLB, so it is first produced in memory as a whole.
    WriteGlb(model, glb);
    std::string tree;
    TreeJson(scene, 0, tree, 0);
    QuarnTool_Output out(path);
    // Without a title the root's name is used: the model's own for a single model, "models" for
    // several.
    QuarnTool_WriteHtmlPage(out, options.title.empty() ? scene.nodes[0].name : options.title, glb.str(), tree);
    out.Close();
    break;
  }
  case QuarnTool_Format::Stl: {
    // WriteStl can still throw after this point, for a triangle count or coordinate out of range;
    // Close is then not reached.
    QuarnTool_Output out(path);
    WriteStl(scene, options.normals, out);
    out.Close();
    break;
  }
  case QuarnTool_Format::Obj: {
    const fs::path objPath(path);
    const std::string mtlName = objPath.stem().string() + ".mtl";
    // Same order as for glTF: the companion file is written first and kept only after the main
    // file has been closed.
    QuarnTool_Output mtl((objPath.parent_path() / mtlName).string());
    WriteMtl(scene, mtl);
    mtl.Close(false);
    QuarnTool_Output out(path);
    WriteObj(scene, options.normals, mtlName, out);
    out.Close();
    mtl.Keep();
    break;
  }
  }
  return figures;
}

QuarnTool_ExportFigures QuarnTool_ExportToMemory(const std::vector<QuarnTool_NamedModel>& models,
                                                 const std::string& extension, std::vector<unsigned char>& bytes,
                                                 const QuarnTool_Limits& limits, std::size_t maxDepth)
{
  // The prefix turns the bare extension into a path, so that the same lookup serves both kinds of
  // export.
  const std::optional<QuarnTool_Format> format = QuarnTool_FormatOfPath("memory" + extension);
  // An optional without a value is unequal to Glb, so an unknown extension is refused here too.
  if (format != QuarnTool_Format::Glb) {
    throw QuarnTool_Error("cannot write " + extension + " into memory: only .glb is one self-contained file");
  }
  // Only the limits and the depth come from the caller; the other options keep their defaults.
  QuarnTool_ExportOptions options;
  options.limits = limits;
  options.max_depth = maxDepth;
  const Scene scene(models, *format, options);
  QuarnTool_ExportFigures figures;
  figures.nodes = scene.nodes.size();
  figures.meshes = scene.triangle_sets;
  figures.materials = scene.materials.size();
  figures.triangles = scene.triangles;
  GltfBuilder builder(scene);
  tinygltf::Model& model = builder.Build(figures);
  std::ostringstream glb;
  WriteGlb(model, glb);
  const std::string text = glb.str();
  // Replaces whatever the vector held, and only after the export has succeeded, so a throw further
  // up leaves the caller's bytes as they were.
  bytes.assign(text.begin(), text.end());
  return figures;
}

} // namespace quarn::tool
