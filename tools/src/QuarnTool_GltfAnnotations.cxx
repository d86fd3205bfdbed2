/*
 * Extends a finished glTF model with attributes on its scene nodes, markups as drawable nodes and
 * saved views as cameras. A single run visits the scene nodes first, then the views, and last
 * appends the gathered vertex and index bytes to buffer 0. The views come after the markups
 * because they refer to markup nodes by index. The bytes come last because the new accessors hold
 * placeholder views until the real ones exist. Meshes and materials are remembered by key, so a
 * markup placed many times is stored once.
 */
#include <QuarnTool_GltfAnnotations.hxx>

#include <QuarnTool_Figures.hxx>

#include <ModelData_Attributes.hxx>
#include <ModelData_ElementTarget.hxx>

#include <tiny_gltf.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>

namespace quarn::tool {

namespace {

using Object = tinygltf::Value::Object;

// Points compared bit for bit: equal corners of a tessellation are copies of one value.
struct PointHash {
  // memcpy reads the bits of the doubles without breaking the aliasing rules. The multipliers make
  // the order of the coordinates count: with a plain XOR, (1, 2, 3) and (3, 2, 1) would hash
  // alike.
  std::size_t operator()(const std::array<double, 3>& p) const noexcept
  {
    std::uint64_t bits[3];
    std::memcpy(bits, p.data(), sizeof bits);
    return std::hash<std::uint64_t>()(bits[0] ^ (bits[1] * 0x9E3779B97F4A7C15ull) ^ (bits[2] * 0xC2B2AE3D27D4EB4Full));
  }
};
using Array = tinygltf::Value::Array;

// Counts above the largest int are held at 2147483647, where a bare cast could turn negative.
tinygltf::Value Number(std::size_t n)
{
  return tinygltf::Value(static_cast<int>(std::min<std::size_t>(n, 0x7FFFFFFF)));
}

// An entry without a value (a title alone) is an empty string: tinygltf writes a null member not at
// all, and an object of nothing but such members as null, which no reader takes for an object.
tinygltf::Value ValueOf(const ModelData_AttributeValue& value)
{
  switch (value.GetKind()) {
  case ModelData_AttributeValue::Kind::None:
    return tinygltf::Value(std::string());
  case ModelData_AttributeValue::Kind::Integer:
  case ModelData_AttributeValue::Kind::Unsigned:
    // JSON numbers that a double holds exactly; larger ones as their decimal text.
    if (value.GetKind() == ModelData_AttributeValue::Kind::Integer ? std::abs(double(value.IntegerValue())) < 9.0e15
                                                                   : value.UnsignedValue() < 9000000000000000ull) {
      // The limit of 9e15 lies just under 2^53 (about 9.007e15), up to which a double holds each
      // integer exactly, so this conversion loses nothing.
      const double d = value.GetKind() == ModelData_AttributeValue::Kind::Integer ? double(value.IntegerValue())
                                                                                  : double(value.UnsignedValue());
      // Whole numbers in int's range are stored as integers, larger ones as reals: 12 stays an
      // int, 3000000000 becomes a double.
      if (d >= -2147483648.0 && d <= 2147483647.0) {
        return tinygltf::Value(static_cast<int>(d));
      }
      return tinygltf::Value(d);
    }
    return tinygltf::Value(QuarnTool_Name(value.ToText()));
  case ModelData_AttributeValue::Kind::Real:
    // JSON has no notation for NaN or infinity, so those go out as text.
    if (std::isfinite(value.RealValue())) {
      return tinygltf::Value(value.RealValue());
    }
    return tinygltf::Value(QuarnTool_Name(value.ToText()));
  case ModelData_AttributeValue::Kind::Text:
  case ModelData_AttributeValue::Kind::Time:
    return tinygltf::Value(QuarnTool_Name(value.ToText()));
  }
  return tinygltf::Value(std::string());
}

// Names may repeat in a source's list, not in a JSON object: the second "Material" is "Material (2)".
void AddAttributes(const ModelData_Attributes& attributes, Object& out)
{
  // `out` may already hold the entries of another element of the same node, so names are kept
  // apart across elements too. The search for a free name starts at 2 for each entry: after "A"
  // and "A (2)", another "A" tries "A (2)", finds it taken and becomes "A (3)".
  for (const ModelData_Attribute& attribute : attributes.Entries()) {
    const std::string base = QuarnTool_Name(attribute.name);
    std::string name = base;
    for (int n = 2; out.count(name) != 0; ++n) {
      name = base + " (" + std::to_string(n) + ")";
    }
    out.emplace(name, ValueOf(attribute.value));
  }
}

// Serves one run: the gathered bytes, the maps and the figures are not reset, so a second Run
// would append the first one's data again. The model's own accessors must be in place before
// construction, since their number is noted there.
class Writer
{
public:
  explicit Writer(tinygltf::Model& model) : myModel(model) {}

  // Returns the figures counted on the way. Each model's `annotations` pointer is followed without
  // a test, so it must be set.
  QuarnTool_GltfAnnotationFigures Run(const std::vector<QuarnTool_GltfAnnotationModel>& models,
                                      const std::vector<std::vector<const ModelData_ElementTarget*>>& elementsOfNode)
  {
    // Fixed before the first node is appended, so the loop does not run into the nodes it adds.
    // The smaller size keeps both lists in range.
    const std::size_t sceneNodes = std::min(elementsOfNode.size(), myModel.nodes.size());
    for (std::size_t i = 0; i < sceneNodes; ++i) {
      Object attributes;
      std::vector<std::pair<std::size_t, std::size_t>> holders; // (model, holder)
      for (const ModelData_ElementTarget* element : elementsOfNode[i]) {
        AddAttributes(element->Attributes(), attributes);
        for (std::size_t m = 0; m < models.size(); ++m) {
          const auto& holderList = models[m].annotations->holders;
          for (std::size_t h = 0; h < holderList.size(); ++h) {
            // Holders are matched by the element's address, so both lists must point at the same
            // objects. One without markups is passed over, which spares the scene node an empty
            // "Annotations" child.
            if (holderList[h].element == element && !holderList[h].markups.empty()) {
              holders.emplace_back(m, h);
            }
          }
        }
      }
      if (!attributes.empty()) {
        Object extras;
        extras.emplace("attributes", tinygltf::Value(std::move(attributes)));
        // Sets the node's whole `extras`, replacing what it may have held.
        myModel.nodes[i].extras = tinygltf::Value(std::move(extras));
        ++myFigures.attribute_nodes;
      }
      if (!holders.empty()) {
        AddAnnotationsNode(i, models, holders);
      }
    }
    for (std::size_t m = 0; m < models.size(); ++m) {
      AddViews(models[m], m);
    }
    Flush();
    // glTF wants each extension in use named in extensionsUsed. Every material made here is unlit,
    // so one entry in the map is reason enough; the search avoids naming it twice.
    if (!myMaterialOf.empty() && std::find(myModel.extensionsUsed.begin(), myModel.extensionsUsed.end(),
                                           "KHR_materials_unlit") == myModel.extensionsUsed.end()) {
      myModel.extensionsUsed.push_back("KHR_materials_unlit");
    }
    return myFigures;
  }

private:
  // The parent is given by index because push_back may move the nodes; a reference taken before
  // this call would dangle afterwards.
  int NewNode(tinygltf::Node node, std::size_t parent)
  {
    const int index = static_cast<int>(myModel.nodes.size());
    myModel.nodes.push_back(std::move(node));
    myModel.nodes[parent].children.push_back(index);
    return index;
  }

  // Neither the group nor the markup nodes get a transformation, so the markups' points are read
  // in the space of the scene node above them.
  void AddAnnotationsNode(std::size_t parent, const std::vector<QuarnTool_GltfAnnotationModel>& models,
                          const std::vector<std::pair<std::size_t, std::size_t>>& holders)
  {
    tinygltf::Node group;
    group.name = "Annotations";
    const int groupIndex = NewNode(std::move(group), parent);
    for (const auto& [m, h] : holders) {
      const QuarnTool_AnnotationHolder& holder = models[m].annotations->holders[h];
      for (std::size_t k = 0; k < holder.markups.size(); ++k) {
        const QuarnTool_Markup& markup = holder.markups[k];
        tinygltf::Node node;
        node.name = markup.name;
        const int mesh = MeshOf(m, h, k, markup);
        // A markup that draws nothing has mesh -1; its node is still written, for the name and the
        // extras.
        if (mesh >= 0) {
          node.mesh = mesh;
        }
        node.extras = MarkupExtras(markup);
        const int index = NewNode(std::move(node), std::size_t(groupIndex));
        myMarkupNode.emplace(std::make_tuple(m, h, k), index); // the first placement's node
        ++myFigures.markups;
      }
    }
  }

  // Type and sub-type are written each time, the rest when it departs from the usual: a missing
  // "shown" means shown, a missing "leaders" means none.
  static tinygltf::Value MarkupExtras(const QuarnTool_Markup& markup)
  {
    Object annotation;
    annotation.emplace("type", Number(markup.type));
    annotation.emplace("sub_type", Number(markup.sub_type));
    if (!markup.shown) {
      annotation.emplace("shown", tinygltf::Value(false));
    }
    if (markup.screen_plane) {
      // Drawn facing the default view at a size of the writer's choosing: viewers that can keep it
      // facing the camera at a constant size may.
      annotation.emplace("screen_plane", tinygltf::Value(true));
    }
    if (markup.fixed_size) {
      annotation.emplace("fixed_size", tinygltf::Value(true));
    }
    if (markup.leaders > 0) {
      annotation.emplace("leaders", Number(markup.leaders));
    }
    if (!markup.texts.empty()) {
      Array texts;
      for (const QuarnTool_MarkupText& text : markup.texts) {
        texts.emplace_back(text.text);
      }
      annotation.emplace("texts", tinygltf::Value(std::move(texts)));
    }
    Object extras;
    extras.emplace("annotation", tinygltf::Value(std::move(annotation)));
    return tinygltf::Value(std::move(extras));
  }

  // The key is model, holder and markup, so each further placement gets the same mesh. The answer
  // -1, for nothing to draw, is remembered as well; otherwise a second placement would count the
  // markup and its texts again.
  int MeshOf(std::size_t m, std::size_t h, std::size_t k, const QuarnTool_Markup& markup)
  {
    const auto found = myMeshOf.find(std::make_tuple(m, h, k));
    if (found != myMeshOf.end()) {
      return found->second;
    }
    tinygltf::Mesh mesh;
    mesh.name = markup.name;
    for (const QuarnTool_MarkupBatch& batch : markup.batches) {
      // An accessor must have at least one element in glTF, and Positions finds no bounds without
      // points.
      if (batch.xyz.empty()) {
        continue;
      }
      tinygltf::Primitive primitive;
      primitive.material = MaterialOf(batch.color);
      switch (batch.kind) {
      case QuarnTool_MarkupBatch::Kind::Lines:
        primitive.mode = TINYGLTF_MODE_LINE;
        primitive.attributes["POSITION"] = Positions(batch.xyz, markup.name);
        // Line mode reads the indices in pairs, a start and an end, so `segments` must hold two
        // per segment.
        primitive.indices = Indices(batch.segments, batch.NumberOfPoints());
        myFigures.polylines += batch.primitives;
        break;
      case QuarnTool_MarkupBatch::Kind::Triangles: {
        // Corners as they come, three a triangle; a glyph's triangles share its outline's points,
        // so each distinct point is stored once.
        std::vector<double> points;
        std::vector<std::uint32_t> corners;
        std::unordered_map<std::array<double, 3>, std::uint32_t, PointHash> indexOf;
        indexOf.reserve(batch.NumberOfPoints());
        for (std::size_t i = 0; i + 2 < batch.xyz.size(); i += 3) {
          const std::array<double, 3> p{batch.xyz[i], batch.xyz[i + 1], batch.xyz[i + 2]};
          // emplace keeps an index already given to the point; the one offered is that of the next
          // new point. Two triangles making a square have six corners but four points: the indices
          // become 0, 1, 2, 0, 2, 3 and twelve coordinates are stored instead of eighteen.
          const auto [found, added] = indexOf.emplace(p, static_cast<std::uint32_t>(points.size() / 3));
          if (added) {
            points.insert(points.end(), p.begin(), p.end());
          }
          corners.push_back(found->second);
        }
        primitive.mode = TINYGLTF_MODE_TRIANGLES;
        primitive.attributes["POSITION"] = Positions(points, markup.name);
        primitive.indices = Indices(corners, points.size() / 3);
        (batch.glyphs ? myFigures.glyph_triangles : myFigures.triangles) += batch.primitives;
        break;
      }
      case QuarnTool_MarkupBatch::Kind::Points:
        // Points are drawn in stored order, so this primitive needs no indices.
        primitive.mode = TINYGLTF_MODE_POINTS;
        primitive.attributes["POSITION"] = Positions(batch.xyz, markup.name);
        break;
      }
      mesh.primitives.push_back(std::move(primitive));
    }
    // Reached once per markup, whether it draws or not, because later placements return from the
    // lookup above.
    ++myFigures.annotations;
    myFigures.texts += markup.texts.size();
    int index = -1;
    if (!mesh.primitives.empty()) {
      index = static_cast<int>(myModel.meshes.size());
      myModel.meshes.push_back(std::move(mesh));
      ++myFigures.meshes;
    }
    myMeshOf.emplace(std::make_tuple(m, h, k), index);
    return index;
  }

  // One material per distinct colour, all four components compared exactly. The number in its name
  // counts the materials made here, from 0, and is not its index in the model.
  int MaterialOf(const std::array<float, 4>& color)
  {
    const auto found = myMaterialOf.find(color);
    if (found != myMaterialOf.end()) {
      return found->second;
    }
    tinygltf::Material material;
    material.name = "annotation_" + std::to_string(myMaterialOf.size());
    material.pbrMetallicRoughness.baseColorFactor = {color[0], color[1], color[2], color[3]};
    // glTF's default is 1, full metal, which a viewer that does not know the unlit extension would
    // show.
    material.pbrMetallicRoughness.metallicFactor = 0.0;
    material.extensions["KHR_materials_unlit"] = tinygltf::Value(Object());
    // The default mode is opaque and ignores alpha, so a translucent colour needs blending asked
    // for.
    if (color[3] < 1.0f) {
      material.alphaMode = "BLEND";
    }
    // Flat graphics seen from either side (writers mirror their frames).
    material.doubleSided = true;
    const int index = static_cast<int>(myModel.materials.size());
    myModel.materials.push_back(std::move(material));
    myMaterialOf.emplace(color, index);
    return index;
  }

  // `view` is a placeholder and `offset` counts from the start of the gathered positions or
  // indices, not from the start of the buffer.
  int Accessor(int view, std::size_t offset, int componentType, int type, std::size_t count,
               std::vector<double> min = {}, std::vector<double> max = {})
  {
    return QuarnTool_AddGltfAccessor(myModel, view, offset, componentType, type, count, std::move(min), std::move(max));
  }

  int Positions(const std::vector<double>& xyz, const std::string& name)
  {
    // In bytes, four per float: after 8 points, 24 floats, the next run starts at 96.
    const std::size_t offset = myPositions.size() * 4;
    float low[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float high[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    const std::string what = "annotation \"" + name + "\"";
    for (std::size_t v = 0; v < xyz.size(); ++v) {
      // The bounds are taken from the rounded floats, not from the doubles, because glTF's min and
      // max for positions must agree with the stored data.
      const float value = QuarnTool_ToFloat(xyz[v], what);
      myPositions.push_back(value);
      low[v % 3] = std::min(low[v % 3], value);
      high[v % 3] = std::max(high[v % 3], value);
    }
    return Accessor(PositionView, offset, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, xyz.size() / 3,
                    {low[0], low[1], low[2]}, {high[0], high[1], high[2]});
  }

  int Indices(const std::vector<std::uint32_t>& indices, std::size_t vertices)
  {
    // 4-aligned, whatever the width: the accessor's offset must be a multiple of its component size.
    myIndices.resize((myIndices.size() + 3) & ~std::size_t(3));
    const std::size_t offset = myIndices.size();
    // With 65535 vertices the highest index is 65534, which leaves out 65535, a value glTF forbids
    // as a 16-bit index because it restarts primitives. One vertex more and the indices take four
    // bytes each. The narrowing below relies on each index being less than `vertices`.
    if (vertices <= 0xFFFF) {
      for (const std::uint32_t i : indices) {
        const auto narrow = static_cast<std::uint16_t>(i);
        const auto* bytes = reinterpret_cast<const unsigned char*>(&narrow);
        myIndices.insert(myIndices.end(), bytes, bytes + 2);
      }
      return Accessor(IndexView, offset, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, indices.size());
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(indices.data());
    myIndices.insert(myIndices.end(), bytes, bytes + indices.size() * 4);
    return Accessor(IndexView, offset, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, indices.size());
  }

  // The positions and indices after the buffer's data, a view each; accessors named placeholders.
  void Flush()
  {
    // Buffer 0 must exist. No buffer is added below, so this reference holds to the end.
    std::vector<unsigned char>& data = myModel.buffers[0].data;
    int viewOf[2] = {-1, -1};
    const std::pair<const unsigned char*, std::size_t> regions[2] = {
        {reinterpret_cast<const unsigned char*>(myPositions.data()), myPositions.size() * 4},
        {myIndices.data(), myIndices.size()}};
    for (int r = 0; r < 2; ++r) {
      // A view of no bytes is not valid glTF, so an empty region gets none.
      if (regions[r].second == 0) {
        continue;
      }
      // Padding before each region keeps its start on a multiple of 4; with the aligned offsets
      // inside it, each accessor then lies aligned in the buffer too. A buffer of 10 bytes grows
      // to 12 first.
      data.resize((data.size() + 3) & ~std::size_t(3));
      tinygltf::BufferView view;
      view.buffer = 0;
      view.byteOffset = data.size();
      view.byteLength = regions[r].second;
      // 12 is three floats of four bytes. Indices are tightly packed and take no stride, which
      // glTF allows on vertex data alone.
      view.byteStride = r == 0 ? 12 : 0;
      view.target = r == 0 ? TINYGLTF_TARGET_ARRAY_BUFFER : TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER;
      data.insert(data.end(), regions[r].first, regions[r].first + regions[r].second);
      viewOf[r] = static_cast<int>(myModel.bufferViews.size());
      myModel.bufferViews.push_back(view);
    }
    data.resize((data.size() + 3) & ~std::size_t(3));
    // Accessors before myFirstAccessor hold real view indices, where 0 or 1 would be mistaken for
    // a placeholder.
    for (std::size_t a = myFirstAccessor; a < myModel.accessors.size(); ++a) {
      tinygltf::Accessor& accessor = myModel.accessors[a];
      accessor.bufferView = viewOf[accessor.bufferView == PositionView ? 0 : 1];
    }
  }

  // Used twice for a view with a camera: in the list on the "Views" node and on the camera's own
  // node.
  tinygltf::Value ViewExtras(const QuarnTool_SceneView& view, std::size_t m)
  {
    Object entry;
    entry.emplace("name", tinygltf::Value(view.name));
    if (view.is_default) {
      entry.emplace("default", tinygltf::Value(true));
    }
    if (view.annotation_view) {
      entry.emplace("annotation_view", tinygltf::Value(true));
    }
    if (view.restricts_annotations) {
      // Shows these markups and no other; without the key, every markup as it stands.
      Array shown;
      // A markup that no scene node placed has no node and is left out; one placed several times
      // is listed by its first node. If none is left, the empty array still says that the view
      // shows no markups. The entries are glTF node indices, so nodes must not be renumbered
      // later.
      for (const auto& [h, k] : view.annotations) {
        const auto node = myMarkupNode.find(std::make_tuple(m, h, k));
        if (node != myMarkupNode.end()) {
          shown.push_back(Number(std::size_t(node->second)));
        }
      }
      entry.emplace("annotations", tinygltf::Value(std::move(shown)));
    }
    // One change of any sort writes all three counts, zeros included.
    if (view.shows + view.hides + view.moves > 0) {
      Object changes;
      changes.emplace("shown", Number(view.shows));
      changes.emplace("hidden", Number(view.hides));
      changes.emplace("moved", Number(view.moves));
      entry.emplace("changes", tinygltf::Value(std::move(changes)));
    }
    if (view.filters > 0) {
      entry.emplace("filters", Number(view.filters));
    }
    return tinygltf::Value(std::move(entry));
  }

  void AddViews(const QuarnTool_GltfAnnotationModel& model, std::size_t m)
  {
    const QuarnTool_SceneAnnotations& scene = *model.annotations;
    if (scene.views.empty()) {
      return;
    }
    const double s = model.scale;
    tinygltf::Node group;
    group.name = "Views";
    // From millimetres to metres s is 0.001 and the group's scale 1000, which cancel. A camera at
    // 2000 in the model is then put at 2000 * 0.001 = 2, in metres. The scale must not be zero.
    if (s != 1) {
      // Undoes the model node's scale: a camera's node must place it without one.
      group.scale = {1 / s, 1 / s, 1 / s};
    }
    Array all;
    // Lists each view, also those without a camera, which get no node in the second loop.
    for (const QuarnTool_SceneView& view : scene.views) {
      all.push_back(ViewExtras(view, m));
    }
    Object extras;
    extras.emplace("views", tinygltf::Value(std::move(all)));
    group.extras = tinygltf::Value(std::move(extras));
    const int groupIndex = NewNode(std::move(group), model.top);
    myFigures.views += scene.views.size();
    for (const QuarnTool_SceneView& view : scene.views) {
      if (!view.has_camera) {
        continue;
      }
      tinygltf::Camera camera;
      camera.name = view.name;
      if (view.orthographic) {
        camera.type = "orthographic";
        // With the scale undone above, a camera's lengths are in the output's unit, so each is
        // multiplied by s.
        camera.orthographic.xmag = view.x_mag * s;
        camera.orthographic.ymag = view.y_mag * s;
        camera.orthographic.znear = view.z_near * s;
        camera.orthographic.zfar = view.z_far * s;
      } else {
        camera.type = "perspective";
        // An angle and a ratio hold no length and stay unscaled; the planes below are scaled.
        camera.perspective.yfov = view.y_fov;
        camera.perspective.aspectRatio = view.aspect_ratio;
        camera.perspective.znear = view.z_near * s;
        // glTF's writer here always writes zfar: an unbounded camera gets a far plane a million near
        // planes away.
        camera.perspective.zfar = (view.z_far > 0 ? view.z_far : view.z_near * 1e6) * s;
      }
      tinygltf::Node node;
      node.name = view.name;
      node.camera = static_cast<int>(myModel.cameras.size());
      myModel.cameras.push_back(std::move(camera));
      // Columns right, up and back (glTF cameras look along their -Z), then the position.
      const gp_XYZ& r = view.right;
      const gp_XYZ& u = view.up;
      const gp_XYZ b = view.forward.Reversed();
      const gp_XYZ p = view.position * s;
      // glTF stores a matrix column by column, so each four numbers are one column. The position
      // alone is scaled: the axes are directions, and scaling them would bring back the scale the
      // group removes.
      node.matrix = {r.X(), r.Y(), r.Z(), 0, u.X(), u.Y(), u.Z(), 0, b.X(), b.Y(), b.Z(), 0, p.X(), p.Y(), p.Z(), 1};
      node.extras = ViewExtras(view, m);
      NewNode(std::move(node), std::size_t(groupIndex));
      ++myFigures.cameras;
    }
  }

  // Placeholders for the two views Flush makes.
  static constexpr int PositionView = 0;
  static constexpr int IndexView = 1;

  tinygltf::Model& myModel;
  // Members are initialised in the order they are declared, so this must stay below myModel, which
  // it reads.
  std::size_t myFirstAccessor = myModel.accessors.size();
  std::vector<float> myPositions;
  // Bytes, because 16-bit and 32-bit runs of indices share it.
  std::vector<unsigned char> myIndices;
  std::map<std::array<float, 4>, int> myMaterialOf;
  std::map<std::tuple<std::size_t, std::size_t, std::size_t>, int> myMeshOf;
  std::map<std::tuple<std::size_t, std::size_t, std::size_t>, int> myMarkupNode;
  QuarnTool_GltfAnnotationFigures myFigures;
};

} // namespace

// A coordinate that raises part way leaves the model with some nodes added and accessors still on
// placeholder views, so it cannot be written after that.
QuarnTool_GltfAnnotationFigures
QuarnTool_AddGltfAnnotations(tinygltf::Model& model, const std::vector<QuarnTool_GltfAnnotationModel>& models,
                             const std::vector<std::vector<const ModelData_ElementTarget*>>& elementsOfNode)
{
  Writer writer(model);
  return writer.Run(models, elementsOfNode);
}

// Stores its arguments as given, without checking them against the view; empty bounds mean that
// the accessor has none.
int QuarnTool_AddGltfAccessor(tinygltf::Model& model, int view, std::size_t offset, int componentType, int type,
                              std::size_t count, std::vector<double> min, std::vector<double> max)
{
  tinygltf::Accessor accessor;
  accessor.bufferView = view;
  accessor.byteOffset = offset;
  accessor.componentType = componentType;
  accessor.type = type;
  accessor.count = count;
  accessor.minValues = std::move(min);
  accessor.maxValues = std::move(max);
  model.accessors.push_back(std::move(accessor));
  return static_cast<int>(model.accessors.size() - 1);
}

} // namespace quarn::tool
