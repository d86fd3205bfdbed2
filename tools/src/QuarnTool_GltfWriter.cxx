#include <QuarnTool_Writers.hxx>

#include <QuarnTool_GltfAnnotations.hxx>
#include <QuarnTool_GltfCheck.hxx>
#include <QuarnTool_Output.hxx>
#include <QuarnTool_Scene.hxx>
#include <QuarnTool_Version.hxx>

#include <nlohmann/json.hpp>

// tinygltf's implementation lives in this file; images are never read or written.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>
#include <unordered_map>

namespace quarn::tool {

namespace {

// The vertices of a glTF primitive: a point whose corners differ in normal, colour or texture coordinate
// (a seam of the picture) needs a vertex for each combination. Empty maps mean vertex = point.
struct Vertices {
  std::size_t count = 0;
  std::vector<std::int32_t> point;  // vertex → point
  std::vector<std::int32_t> normal; // vertex → normal, when written
  std::vector<std::int32_t> color;  // vertex → colour, when written
  std::vector<std::int32_t> uv;     // vertex → texture coordinate, when written
  std::vector<std::uint32_t> index; // corner → vertex
};

Vertices VerticesOf(const ModelData_IndexedTriangleSet& set, bool normals, bool colors, bool uvs)
{
  Vertices v;
  const auto& points = set.Indices();
  const std::size_t corners = set.NumberOfCorners();
  if (!normals && !colors && !uvs) {
    v.count = set.NumberOfPoints();
    return v;
  }
  const auto& normalIndices = set.NormalIndices();
  const auto& colorIndices = set.ColorIndices();
  const auto& uvIndices = set.TextureCoordinateIndices();
  // Corners without a colour take the first colour of the palette (white would be a guess too).
  auto colorOf = [&](std::size_t corner) {
    return colors ? (corner < colorIndices.size() ? colorIndices[corner] : 0) : -1;
  };
  using Key = std::array<std::int32_t, 4>; // point, normal, colour, texture coordinate (-1: not written)
  struct KeyHash {
    std::size_t operator()(const Key& k) const
    {
      std::uint64_t h = std::uint32_t(k[0]);
      for (int i = 1; i < 4; ++i) {
        h = h * 0x9E3779B97F4A7C15ull ^ std::uint32_t(k[std::size_t(i)]);
      }
      return std::hash<std::uint64_t>()(h);
    }
  };
  // A point's first vertex is found without hashing; only the others are looked up.
  std::vector<std::int32_t> first(set.NumberOfPoints(), -1);
  std::vector<Key> keyOf; // vertex → its key
  std::unordered_map<Key, std::uint32_t, KeyHash> extra;
  v.index.resize(corners);
  v.point.reserve(set.NumberOfPoints());
  for (std::size_t corner = 0; corner < corners; ++corner) {
    const Key key{points[corner], normals ? normalIndices[corner] : -1, colorOf(corner), uvs ? uvIndices[corner] : -1};
    std::int32_t& f = first[std::size_t(key[0])];
    std::uint32_t vertex = 0;
    if (f >= 0 && keyOf[std::size_t(f)] == key) {
      vertex = std::uint32_t(f);
    } else {
      const auto found = f >= 0 ? extra.find(key) : extra.end();
      if (found != extra.end()) {
        vertex = found->second;
      } else {
        vertex = static_cast<std::uint32_t>(v.point.size());
        keyOf.push_back(key);
        v.point.push_back(key[0]);
        if (normals) {
          v.normal.push_back(key[1]);
        }
        if (colors) {
          v.color.push_back(key[2]);
        }
        if (uvs) {
          v.uv.push_back(key[3]);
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

// glTF's wrap mode for a texture's: glTF has no border colour, so every clamp clamps to the edge.
int WrapOf(ModelData_Texture::Wrap wrap)
{
  switch (wrap) {
  case ModelData_Texture::Wrap::MirroredRepeat:
    return TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT;
  case ModelData_Texture::Wrap::ClampToEdge:
  case ModelData_Texture::Wrap::ClampToBorder:
  case ModelData_Texture::Wrap::Clamp:
    return TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
  case ModelData_Texture::Wrap::Default:
  case ModelData_Texture::Wrap::Repeat:
    break;
  }
  return TINYGLTF_TEXTURE_WRAP_REPEAT;
}

// A file name as a relative URI reference: every byte but the unreserved characters percent-encoded.
std::string UriOf(const std::string& name)
{
  static const char hex[] = "0123456789ABCDEF";
  std::string uri;
  for (const char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (std::isalnum(b) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += c;
    } else {
      uri += '%';
      uri += hex[b >> 4];
      uri += hex[b & 15];
    }
  }
  return uri;
}

class GltfBuilder
{
public:
  // `imageStem` empty: the images go into the buffer (GLB); else each is named as the file beside the
  // .gltf that QuarnTool_ImageFileName gives for that stem.
  GltfBuilder(const QuarnTool_Scene& scene, std::string imageStem = {})
      : myScene(scene), myImageStem(std::move(imageStem))
  {
    myModel.asset.version = "2.0";
    myModel.asset.generator = QuarnTool_Generator();
    myModel.buffers.emplace_back();
  }

  tinygltf::Model& Build()
  {
    Reserve();
    AddTextures();
    for (const QuarnTool_Look& look : myScene.materials) {
      AddMaterial(look);
    }
    // A mesh per piece (the sets of one item), named after the item, else after the part.
    std::vector<std::vector<int>> meshOfPiece(myScene.parts.size());
    for (std::size_t p = 0; p < myScene.parts.size(); ++p) {
      const QuarnTool_ScenePart& part = myScene.parts[p];
      std::vector<tinygltf::Mesh> meshes(part.pieces.size());
      for (std::size_t k = 0; k < part.pieces.size(); ++k) {
        meshes[k].name = part.pieces[k].name.empty() ? part.name : part.pieces[k].name;
      }
      for (const QuarnTool_SceneSet& set : part.sets) {
        meshes[set.piece].primitives.push_back(Primitive(set, part.name));
      }
      for (const QuarnTool_SceneLines& lines : part.lines) {
        meshes[lines.piece].primitives.push_back(LinesPrimitive(lines, part.name));
      }
      for (const QuarnTool_ScenePoints& points : part.points) {
        meshes[points.piece].primitives.push_back(PointsPrimitive(points, part.name));
      }
      for (tinygltf::Mesh& mesh : meshes) {
        meshOfPiece[p].push_back(static_cast<int>(myModel.meshes.size()));
        myModel.meshes.push_back(std::move(mesh));
      }
    }
    // The scene's nodes keep their indices (the HTML page's tree names them); the nodes of the pieces of
    // a placed part follow them, as its children.
    myModel.nodes.resize(myScene.nodes.size());
    for (std::size_t i = 0; i < myScene.nodes.size(); ++i) {
      const QuarnTool_SceneNode& from = myScene.nodes[i];
      tinygltf::Node& node = myModel.nodes[i];
      node.name = from.name;
      if (from.matrix != QuarnTool_Identity) {
        const QuarnTool_Affine& m = from.matrix;
        node.matrix = {m[0], m[4], m[8], 0, m[1], m[5], m[9], 0, m[2], m[6], m[10], 0, m[3], m[7], m[11], 1};
      }
      node.children.assign(from.children.begin(), from.children.end());
    }
    for (std::size_t i = 0; i < myScene.nodes.size(); ++i) {
      const std::ptrdiff_t p = myScene.nodes[i].part;
      if (p < 0) {
        continue;
      }
      const QuarnTool_ScenePart& part = myScene.parts[std::size_t(p)];
      if (part.pieces.size() == 1 && !part.pieces[0].construction) {
        myModel.nodes[i].mesh = meshOfPiece[std::size_t(p)][0];
        continue;
      }
      for (std::size_t k = 0; k < part.pieces.size(); ++k) {
        tinygltf::Node piece;
        piece.name = part.pieces[k].name.empty() ? part.name : part.pieces[k].name;
        piece.mesh = meshOfPiece[std::size_t(p)][k];
        if (part.pieces[k].construction) {
          // Viewers that read extras (the HTML page) can hide construction geometry as a whole.
          tinygltf::Value::Object extras;
          extras["construction"] = tinygltf::Value(true);
          piece.extras = tinygltf::Value(std::move(extras));
        }
        myModel.nodes[i].children.push_back(static_cast<int>(myModel.nodes.size()));
        myModel.nodes.push_back(std::move(piece));
      }
    }
    tinygltf::Scene scene;
    scene.nodes.push_back(0);
    myModel.scenes.push_back(scene);
    myModel.defaultScene = 0;
    if (myUnlit) {
      myModel.extensionsUsed.push_back("KHR_materials_unlit");
    }
    LayOutRegions();
    // Markups, views and attributes after the parts: the scene's nodes keep their indices.
    std::vector<QuarnTool_GltfAnnotationModel> annotated;
    for (const QuarnTool_SceneModelAnnotations& model : myScene.annotations) {
      annotated.push_back({model.annotations.get(), model.top, model.scale});
    }
    std::vector<std::vector<const ModelData_ElementTarget*>> elements;
    elements.reserve(myScene.nodes.size());
    for (const QuarnTool_SceneNode& node : myScene.nodes) {
      elements.push_back(node.elements);
    }
    myAnnotations = QuarnTool_AddGltfAnnotations(myModel, annotated, elements);
    return myModel;
  }

  const QuarnTool_GltfAnnotationFigures& Annotations() const { return myAnnotations; }

private:
  // The buffer's data is kept in three regions, one buffer view each: vectors of three floats (points
  // and normals, which share a stride), colours (four floats) and indices. Few views keep the JSON small.
  // and texture coordinates (two floats) follow them. The images embedded in the buffer (GLB) take a
  // view each after the regions.
  enum Region { Vec3 = 0, Vec4 = 1, Index = 2, Vec2 = 3, Regions = 4 };

  void Reserve()
  {
    std::size_t corners = 0;
    std::size_t vertices = 0;
    for (const QuarnTool_ScenePart& part : myScene.parts) {
      for (const QuarnTool_SceneSet& set : part.sets) {
        corners += set.set.NumberOfCorners();
        vertices += set.set.NumberOfPoints();
      }
      for (const QuarnTool_SceneLines& lines : part.lines) {
        corners += 2 * lines.set.NumberOfSegments();
        vertices += lines.set.NumberOfPoints();
      }
      for (const QuarnTool_ScenePoints& points : part.points) {
        vertices += points.set.NumberOfPoints();
      }
    }
    myRegions[Vec3].reserve(vertices * 24);
    myRegions[Index].reserve(corners * 4);
  }

  // Room for `bytes` at the end of a region, 4-aligned; `offset` gets its place in the region.
  unsigned char* Room(Region region, std::size_t bytes, std::size_t& offset)
  {
    std::vector<unsigned char>& data = myRegions[region];
    offset = (data.size() + 3) & ~std::size_t(3);
    data.resize(offset + bytes);
    return data.data() + offset;
  }

  // One buffer view per non-empty region, the regions laid one after the other in the buffer; the
  // accessors named their region in place of the view.
  void LayOutRegions()
  {
    const int targets[Regions] = {TINYGLTF_TARGET_ARRAY_BUFFER, TINYGLTF_TARGET_ARRAY_BUFFER,
                                  TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER, TINYGLTF_TARGET_ARRAY_BUFFER};
    const int strides[Regions] = {12, 16, 0, 8};
    std::size_t total = 0;
    for (const auto& region : myRegions) {
      total += (region.size() + 3) & ~std::size_t(3);
    }
    const bool embed = myImageStem.empty();
    for (std::size_t i = 0; embed && i < myScene.images.size(); ++i) {
      total += (myScene.images[i].Bytes().size() + 3) & ~std::size_t(3);
    }
    std::vector<unsigned char>& data = myModel.buffers[0].data;
    data.assign(total, 0);
    int viewOf[Regions] = {-1, -1, -1, -1};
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
      std::vector<unsigned char>().swap(myRegions[r]);
    }
    for (tinygltf::Accessor& accessor : myModel.accessors) {
      accessor.bufferView = viewOf[accessor.bufferView];
    }
    for (std::size_t i = 0; embed && i < myScene.images.size(); ++i) {
      // The bytes as the file stored them: PNG or JPEG, checked by the reader's header test.
      const auto& bytes = myScene.images[i].Bytes();
      std::memcpy(data.data() + at, bytes.data(), bytes.size());
      tinygltf::BufferView view;
      view.buffer = 0;
      view.byteOffset = at;
      view.byteLength = bytes.size();
      myModel.images[i].bufferView = static_cast<int>(myModel.bufferViews.size());
      myModel.bufferViews.push_back(view);
      at += (bytes.size() + 3) & ~std::size_t(3);
    }
  }

  // An image per picture of the scene, a sampler per pair of wrap modes, a texture per texture.
  void AddTextures()
  {
    for (std::size_t i = 0; i < myScene.images.size(); ++i) {
      tinygltf::Image image;
      image.mimeType = myScene.images[i].MimeType();
      if (!myImageStem.empty()) {
        image.uri = UriOf(QuarnTool_ImageFileName(myImageStem, myScene, i));
      }
      myModel.images.push_back(std::move(image));
    }
    std::map<std::pair<int, int>, int> samplerOf;
    for (const QuarnTool_SceneTexture& texture : myScene.textures) {
      const std::pair<int, int> wraps(WrapOf(texture.wrap_s), WrapOf(texture.wrap_t));
      const auto [found, added] = samplerOf.emplace(wraps, static_cast<int>(myModel.samplers.size()));
      if (added) {
        tinygltf::Sampler sampler;
        sampler.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
        sampler.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR;
        sampler.wrapS = wraps.first;
        sampler.wrapT = wraps.second;
        myModel.samplers.push_back(sampler);
      }
      tinygltf::Texture gltfTexture;
      gltfTexture.sampler = found->second;
      gltfTexture.source = static_cast<int>(texture.image);
      myModel.textures.push_back(gltfTexture);
    }
  }

  int Accessor(Region region, std::size_t offset, int componentType, int type, std::size_t count,
               std::vector<double> min = {}, std::vector<double> max = {})
  {
    // The region stands for the view, which is known once every region is filled.
    return QuarnTool_AddGltfAccessor(myModel, region, offset, componentType, type, count, std::move(min),
                                     std::move(max));
  }

  // POSITION of `count` points taken from `xyz` in order.
  int Positions(const Base_Vector<double>& xyz, std::size_t count, const std::string& partName)
  {
    std::size_t offset = 0;
    auto* out = reinterpret_cast<float*>(Room(Vec3, count * 12, offset));
    float low[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float high[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (std::size_t v = 0; v < 3 * count; ++v) {
      const float value = QuarnTool_ToFloat(xyz[v], partName);
      out[v] = value;
      low[v % 3] = std::min(low[v % 3], value);
      high[v % 3] = std::max(high[v % 3], value);
    }
    return Accessor(Vec3, offset, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, count, {low[0], low[1], low[2]},
                    {high[0], high[1], high[2]});
  }

  // COLOR_0 of `count` points: their colours, and the look's base colour for points past the last one.
  int PointColors(const Base_Vector<ModelData_Color>& colors, std::size_t count, const QuarnTool_Look& look)
  {
    std::size_t offset = 0;
    auto* out = reinterpret_cast<float*>(Room(Vec4, count * 16, offset));
    for (std::size_t v = 0; v < count; ++v) {
      const std::array<float, 4> c = v < colors.size() ? colors[v].Values() : look.base;
      std::memcpy(out + 4 * v, c.data(), 16);
    }
    return Accessor(Vec4, offset, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, count);
  }

  // Indices of vertices below `vertices`, the narrowest type that holds them.
  template <class IndexOf> int Indices(std::size_t count, std::size_t vertices, IndexOf indexOf)
  {
    std::size_t offset = 0;
    if (vertices <= 0xFFFF) {
      auto* out = reinterpret_cast<std::uint16_t*>(Room(Index, count * 2, offset));
      for (std::size_t i = 0; i < count; ++i) {
        out[i] = static_cast<std::uint16_t>(indexOf(i));
      }
      return Accessor(Index, offset, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, count);
    }
    auto* out = reinterpret_cast<std::uint32_t*>(Room(Index, count * 4, offset));
    for (std::size_t i = 0; i < count; ++i) {
      out[i] = static_cast<std::uint32_t>(indexOf(i));
    }
    return Accessor(Index, offset, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, count);
  }

  // LINES: each polyline as its segments, pairs of indices into the set's points.
  tinygltf::Primitive LinesPrimitive(const QuarnTool_SceneLines& lines, const std::string& partName)
  {
    const ModelData_PolylineSet& set = lines.set;
    const std::size_t points = set.NumberOfPoints();
    const std::size_t ends = 2 * set.NumberOfSegments();
    if (points > 0xFFFFFFFFu || ends > 0xFFFFFFFFu) {
      throw QuarnTool_Error("part \"" + partName + "\" has more vertices than the output can index");
    }
    tinygltf::Primitive primitive;
    primitive.mode = TINYGLTF_MODE_LINE;
    primitive.material = static_cast<int>(lines.material);
    primitive.attributes["POSITION"] = Positions(set.Coordinates(), points, partName);
    if (lines.per_point_colors) {
      primitive.attributes["COLOR_0"] = PointColors(set.Colors(), points, myScene.materials[lines.material]);
    }
    std::vector<std::uint32_t> segments;
    segments.reserve(ends);
    const auto& indices = set.Indices();
    for (std::size_t k = 0; k < set.NumberOfPolylines(); ++k) {
      std::size_t first = 0;
      std::size_t count = 0;
      set.Polyline(k, first, count);
      for (std::size_t i = first; i + 1 < first + count; ++i) {
        segments.push_back(static_cast<std::uint32_t>(indices[i]));
        segments.push_back(static_cast<std::uint32_t>(indices[i + 1]));
      }
    }
    primitive.indices = Indices(segments.size(), points, [&](std::size_t i) { return segments[i]; });
    return primitive;
  }

  // POINTS: every point of the set, drawn without indices.
  tinygltf::Primitive PointsPrimitive(const QuarnTool_ScenePoints& points, const std::string& partName)
  {
    const ModelData_PointSet& set = points.set;
    tinygltf::Primitive primitive;
    primitive.mode = TINYGLTF_MODE_POINTS;
    primitive.material = static_cast<int>(points.material);
    primitive.attributes["POSITION"] = Positions(set.Coordinates(), set.NumberOfPoints(), partName);
    if (points.per_point_colors) {
      primitive.attributes["COLOR_0"] =
          PointColors(set.Colors(), set.NumberOfPoints(), myScene.materials[points.material]);
    }
    return primitive;
  }

  tinygltf::Primitive Primitive(const QuarnTool_SceneSet& sceneSet, const std::string& partName)
  {
    const ModelData_IndexedTriangleSet& set = sceneSet.set;
    const bool normals = QuarnTool_HasCornerNormals(set);
    const bool colors = sceneSet.per_vertex_colors;
    const bool uvs = sceneSet.IsTextured();
    const Vertices vertices = VerticesOf(set, normals, colors, uvs);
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
          const float value = QuarnTool_ToFloat(xyz[3 * p + std::size_t(k)], partName);
          out[3 * v + std::size_t(k)] = value;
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
        std::memcpy(out + 4 * v, c.data(), 16);
      }
      primitive.attributes["COLOR_0"] =
          Accessor(Vec4, offset, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, vertices.count);
    }
    if (uvs) {
      // glTF's v runs down from the picture's top row, the scene's up from its bottom row.
      auto* out = reinterpret_cast<float*>(Room(Vec2, vertices.count * 8, offset));
      for (std::size_t v = 0; v < vertices.count; ++v) {
        const double* uv = &sceneSet.uv[2 * std::size_t(vertices.uv[v])];
        out[2 * v] = static_cast<float>(uv[0]);
        out[2 * v + 1] = static_cast<float>(1.0 - uv[1]);
      }
      primitive.attributes["TEXCOORD_0"] =
          Accessor(Vec2, offset, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, vertices.count);
    }
    const auto& pointIndices = set.Indices();
    auto indexOf = [&](std::size_t corner) {
      return vertices.index.empty() ? static_cast<std::uint32_t>(pointIndices[corner]) : vertices.index[corner];
    };
    primitive.indices = Indices(corners, vertices.count, indexOf);
    return primitive;
  }

  void AddMaterial(const QuarnTool_Look& look)
  {
    tinygltf::Material material;
    material.name = look.Name(myModel.materials.size());
    material.pbrMetallicRoughness.baseColorFactor = {look.base[0], look.base[1], look.base[2], look.base[3]};
    if (look.texture >= 0) {
      material.pbrMetallicRoughness.baseColorTexture.index = static_cast<int>(look.texture);
    }
    if (look.unlit) {
      // Lines and points have no normals to light: their colour as it stands.
      material.extensions["KHR_materials_unlit"] = tinygltf::Value(tinygltf::Value::Object());
      myUnlit = true;
    }
    material.pbrMetallicRoughness.metallicFactor = 0.0;
    material.pbrMetallicRoughness.roughnessFactor = look.Roughness();
    if (look.emissive != std::array<float, 3>{0.0f, 0.0f, 0.0f}) {
      material.emissiveFactor = {look.emissive[0], look.emissive[1], look.emissive[2]};
    }
    if (look.base[3] < 1.0f) {
      material.alphaMode = "BLEND";
    }
    // CAD tessellations are often open sheets or mixed in orientation: show both sides.
    material.doubleSided = true;
    myModel.materials.push_back(std::move(material));
  }

  const QuarnTool_Scene& myScene;
  const std::string myImageStem;
  tinygltf::Model myModel;
  std::vector<unsigned char> myRegions[Regions];
  bool myUnlit = false; // a material is unlit: the extension is named as used
  QuarnTool_GltfAnnotationFigures myAnnotations;
};

// The scene's figures with what was written of the annotations and views.
QuarnTool_ExportFigures FiguresOf(const QuarnTool_Scene& scene, const GltfBuilder& builder, std::size_t nodes)
{
  QuarnTool_ExportFigures figures = scene.Figures(nodes);
  const QuarnTool_GltfAnnotationFigures& a = builder.Annotations();
  if (a.annotations > 0) {
    figures.summary += ", " + std::to_string(a.annotations) + (a.annotations == 1 ? " annotation" : " annotations");
    if (a.texts > 0) {
      figures.summary += " (" + std::to_string(a.texts) + (a.texts == 1 ? " text" : " texts") + ")";
    }
  }
  if (a.cameras > 0) {
    figures.summary += ", " + std::to_string(a.cameras) + (a.cameras == 1 ? " camera" : " cameras");
  }
  return figures;
}

void WriteGlb(tinygltf::Model& model, std::ostream& out)
{
  tinygltf::TinyGLTF writer;
  writer.WriteGltfSceneToStream(&model, out, false, true);
}

} // namespace

std::string QuarnTool_GlbOf(const QuarnTool_Scene& scene, std::size_t* nodes)
{
  GltfBuilder builder(scene);
  std::ostringstream glb;
  tinygltf::Model& model = builder.Build();
  if (nodes) {
    *nodes = model.nodes.size();
  }
  WriteGlb(model, glb);
  return glb.str();
}

QuarnTool_ExportFigures QuarnTool_ExportGlb(const QuarnTool_ExportJob& job)
{
  const QuarnTool_Scene scene(job.models, job.format, job.options);
  GltfBuilder builder(scene);
  tinygltf::Model& model = builder.Build();
  QuarnTool_Output out(job.path);
  WriteGlb(model, out.Stream());
  QuarnTool_CheckGlb(out);
  out.Close();
  return FiguresOf(scene, builder, model.nodes.size());
}

QuarnTool_ExportFigures QuarnTool_ExportGltf(const QuarnTool_ExportJob& job)
{
  const QuarnTool_Scene scene(job.models, job.format, job.options);
  const std::filesystem::path gltfPath(job.path);
  const std::string stem = gltfPath.stem().string();
  GltfBuilder builder(scene, stem);
  tinygltf::Model& model = builder.Build();
  // The images and the buffer are files of their own beside the .gltf, which names them; all are
  // written before any is kept.
  std::vector<std::unique_ptr<QuarnTool_Output>> beside;
  for (std::size_t i = 0; i < scene.images.size(); ++i) {
    const auto& bytes = scene.images[i].Bytes();
    beside.push_back(std::make_unique<QuarnTool_Output>(
        (gltfPath.parent_path() / QuarnTool_ImageFileName(stem, scene, i)).string()));
    beside.back()->Write(bytes.data(), bytes.size());
    beside.back()->Close(false);
  }
  const std::string binName = stem + ".bin";
  const std::filesystem::path binPath = gltfPath.parent_path() / binName;
  QuarnTool_Output bin(binPath.string());
  const auto& data = model.buffers[0].data;
  bin.Write(data.data(), data.size());
  bin.Close(false);
  // The JSON names the buffer and holds its length.
  const std::size_t nodes = model.nodes.size();
  tinygltf::Model json = std::move(model);
  const std::size_t byteLength = json.buffers[0].data.size();
  json.buffers.clear();
  tinygltf::TinyGLTF writer;
  std::ostringstream text;
  writer.WriteGltfSceneToStream(&json, text, true, false);
  nlohmann::json document = nlohmann::json::parse(text.str());
  document["buffers"] = nlohmann::json::array({{{"byteLength", byteLength}, {"uri", UriOf(binName)}}});
  const std::string output = document.dump(2) + "\n";
  QuarnTool_Output out(job.path);
  out.Write(output.data(), output.size());
  std::vector<QuarnTool_Output*> written = {&bin};
  for (const auto& file : beside) {
    written.push_back(file.get());
  }
  QuarnTool_CheckGltf(out, written);
  out.Close();
  bin.Keep();
  for (const auto& file : beside) {
    file->Keep();
  }
  return FiguresOf(scene, builder, nodes);
}

} // namespace quarn::tool
