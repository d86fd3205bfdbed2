#include <QuarnTool_Scene.hxx>

#include <QuarnTool_Formats.hxx>

#include <ModelData_ModelVisitor.hxx>
#include <ModelData_Part.hxx>
#include <ModelData_PolyRepresentation.hxx>

#include <cfloat>
#include <optional>
#include <unordered_set>

namespace quarn::tool {

namespace {

constexpr std::size_t kNone = std::size_t(-1);

// The colour of a set's corners when all have the same one; none when some differ or some have none.
std::optional<ModelData_Color> UniformColor(const ModelData_IndexedTriangleSet& set)
{
  const auto& indices = set.ColorIndices();
  if (!set.HasColors() || indices.size() < set.NumberOfCorners() || indices.empty()) {
    return std::nullopt;
  }
  const auto& colors = set.Colors();
  const ModelData_Color first = colors[std::size_t(indices[0])];
  for (const std::int32_t index : indices) {
    if (index != indices[0] && colors[std::size_t(index)] != first) {
      return std::nullopt;
    }
  }
  return first;
}

// The colour of every point when they all have the same one; none when some differ or some have none.
std::optional<ModelData_Color> UniformColor(const Base_Vector<ModelData_Color>& colors, std::size_t points)
{
  if (colors.empty() || colors.size() < points) {
    return std::nullopt;
  }
  for (const ModelData_Color& color : colors) {
    if (color != colors.front()) {
      return std::nullopt;
    }
  }
  return colors.front();
}

QuarnTool_Look LookOf(const ModelData_PolyVertexSet& set, const std::optional<ModelData_Color>& uniform, bool perVertex)
{
  QuarnTool_Look look;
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

// Which triangles show a texture: those whose three corners have texture coordinates; `count` gets
// their number.
std::vector<char> TexturedTriangles(const ModelData_IndexedTriangleSet& set, std::size_t& count)
{
  const auto& indices = set.TextureCoordinateIndices();
  std::vector<char> textured(set.NumberOfTriangles(), 0);
  count = 0;
  for (std::size_t t = 0; t < textured.size() && 3 * t + 2 < indices.size(); ++t) {
    if (indices[3 * t] >= 0 && indices[3 * t + 1] >= 0 && indices[3 * t + 2] >= 0) {
      textured[t] = 1;
      ++count;
    }
  }
  return textured;
}

// The triangles of `set` that `chosen` marks (all when it is null) as a set of their own, with the
// appearance, name and mark of `set`: their points renumbered in the order first met, their corners'
// colours, normals when
// `normals` and every corner has one, texture coordinates when `textures` (every chosen corner has one).
ModelData_IndexedTriangleSet Subset(const ModelData_IndexedTriangleSet& set, const std::vector<char>* chosen,
                                    bool normals, bool textures)
{
  const auto& xyz = set.Coordinates();
  const auto& indices = set.Indices();
  std::vector<std::int32_t> newPoint(set.NumberOfPoints(), -1);
  Base_Vector<double> points;
  Base_Vector<std::int32_t> corners;
  std::vector<std::size_t> from; // chosen corner → corner of `set`
  for (std::size_t t = 0; t < set.NumberOfTriangles(); ++t) {
    if (chosen && !(*chosen)[t]) {
      continue;
    }
    for (std::size_t k = 3 * t; k < 3 * t + 3; ++k) {
      std::int32_t& p = newPoint[std::size_t(indices[k])];
      if (p < 0) {
        p = static_cast<std::int32_t>(points.size() / 3);
        points.insert(points.end(), &xyz[3 * std::size_t(indices[k])], &xyz[3 * std::size_t(indices[k])] + 3);
      }
      corners.push_back(p);
      from.push_back(k);
    }
  }
  ModelData_IndexedTriangleSet subset;
  subset.AddCoordinates(std::move(points), std::move(corners));
  if (set.HasColors() && !set.Colors().empty()) {
    // Corner colours as a list that may end early: up to the first chosen corner without one.
    const auto& colorIndices = set.ColorIndices();
    std::vector<std::int32_t> colors;
    for (std::size_t c = 0; c < from.size() && from[c] < colorIndices.size(); ++c) {
      colors.push_back(colorIndices[from[c]]);
    }
    subset.AddColors(set.Colors().data(), set.Colors().size(), colors.data(), colors.size());
  }
  if (normals && QuarnTool_HasCornerNormals(set)) {
    const auto& normalIndices = set.NormalIndices();
    Base_Vector<std::int32_t> byCorner(from.size());
    for (std::size_t c = 0; c < from.size(); ++c) {
      byCorner[c] = normalIndices[from[c]];
    }
    Base_Vector<double> stored(set.Normals().begin(), set.Normals().end());
    subset.AddNormals(std::move(stored), std::move(byCorner));
  }
  if (textures) {
    const auto& uvIndices = set.TextureCoordinateIndices();
    Base_Vector<std::int32_t> byCorner(from.size());
    for (std::size_t c = 0; c < from.size(); ++c) {
      byCorner[c] = uvIndices[from[c]];
    }
    Base_Vector<double> stored(set.TextureCoordinates().begin(), set.TextureCoordinates().end());
    subset.AddTextureCoordinates(std::move(stored), std::move(byCorner));
  }
  if (set.HasAppearance()) {
    subset.SetAppearance(set.Appearance());
  }
  subset.SetName(set.Name());
  subset.SetConstruction(set.IsConstruction());
  return subset;
}

// The set's texture coordinates mapped by `map`; empty when a coordinate that a corner uses comes out
// beyond single precision.
std::vector<double> MappedCoordinates(const ModelData_IndexedTriangleSet& set,
                                      const ModelData_TextureTransformation& map)
{
  std::vector<double> uv(set.TextureCoordinates().begin(), set.TextureCoordinates().end());
  for (std::size_t k = 0; k + 1 < uv.size(); k += 2) {
    map.Transform(uv[k], uv[k + 1]);
  }
  for (const std::int32_t index : set.TextureCoordinateIndices()) {
    if (index < 0) {
      continue;
    }
    for (const double value : {uv[2 * std::size_t(index)], uv[2 * std::size_t(index) + 1]}) {
      // 1 - v is written too: a margin below the largest float keeps it in range.
      if (!std::isfinite(value) || std::fabs(value) > 0.5 * FLT_MAX) {
        return {};
      }
    }
  }
  return uv;
}

} // namespace

std::string QuarnTool_Look::Name(std::size_t index) const
{
  return is_default ? std::string(unlit ? "default_unlit" : "default") : "material_" + std::to_string(index);
}

// A node per instance placed, in the order of the walk; a part at the top gets a node of its own.
class QuarnTool_Scene::NodeVisitor : public ModelData_ModelVisitor
{
public:
  NodeVisitor(QuarnTool_Scene& scene, std::size_t top) : myScene(scene) { myStack.push_back({top, false}); }

  bool VisitEnter(const Handle(ModelData_Instance) & instance, const ModelData_Transformation&, bool) override
  {
    const std::size_t node = myScene.NewNode(QuarnTool_Name(instance->Name()), myStack.back().node);
    myScene.nodes[node].matrix = instance->Transformation().Matrix();
    myScene.nodes[node].elements.push_back(instance.get());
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
    myScene.nodes[node].elements.push_back(assembly.get());
    myStack.push_back({node, false});
    return true;
  }
  void VisitLeave(const Handle(ModelData_Assembly) &) override { myStack.pop_back(); }

  void VisitPart(const Handle(ModelData_Part) & part, const ModelData_Transformation&, bool) override
  {
    const std::size_t node = myStack.back().is_instance
                                 ? myStack.back().node
                                 : myScene.NewNode(QuarnTool_Name(part->Name()), myStack.back().node);
    myScene.nodes[node].elements.push_back(part.get());
    const auto found = myScene.myPartIndex.find(part.get());
    if (found != myScene.myPartIndex.end() && !myScene.parts[found->second].IsEmpty()) {
      myScene.nodes[node].part = static_cast<std::ptrdiff_t>(found->second);
    }
  }

private:
  struct Entry {
    std::size_t node;
    bool is_instance;
  };
  QuarnTool_Scene& myScene;
  std::vector<Entry> myStack;
};

QuarnTool_Scene::QuarnTool_Scene(const std::vector<QuarnTool_NamedModel>& models, const QuarnTool_FormatInfo& format,
                                 const QuarnTool_ExportOptions& options)
{
  const bool metresYUp = format.frame == QuarnTool_DefaultFrame::MetresYUp;
  const bool turn = options.y_up.value_or(metresYUp);
  const double outputUnit = options.unit.value_or(metresYUp        ? 1000.0
                                                  : models.empty() ? 1.0
                                                                   : models[0].model.LengthUnit());
  const std::size_t root = NewNode(models.size() == 1 ? models[0].name : std::string("models"), kNone);
  const bool pmi = options.pmi && (format.parts & QuarnTool_Annotations) != 0;
  std::unique_ptr<QuarnTool_Glyphs> glyphs = pmi ? std::make_unique<QuarnTool_Glyphs>() : nullptr;
  for (const QuarnTool_NamedModel& named : models) {
    const QuarnTool_Figures figures = QuarnTool_Figures::Of(named.model, options.limits);
    if (figures.depth > options.max_depth) {
      throw QuarnTool_Error("the assembly tree is " + std::to_string(figures.depth) +
                            " instances deep; the writer takes at most " + std::to_string(options.max_depth));
    }
    const bool appearances = (format.parts & QuarnTool_Appearances) != 0;
    AddParts(figures, {options.normals && (format.parts & QuarnTool_Normals) != 0,
                       (format.parts & QuarnTool_LinesAndPoints) != 0, options.skip_construction, options.textures,
                       appearances});
    const std::size_t top = models.size() == 1 ? root : NewNode(named.name, root);
    nodes[top].matrix = QuarnTool_UnitAndAxes(named.model.LengthUnit() / outputUnit, false);
    NodeVisitor visitor(*this, top);
    named.model.Accept(visitor);
    if (pmi) {
      auto modelAnnotations = std::make_shared<QuarnTool_SceneAnnotations>(named.model, figures.box, glyphs.get());
      if (!modelAnnotations->IsEmpty()) {
        annotations.push_back({std::move(modelAnnotations), top, named.model.LengthUnit() / outputUnit});
      }
    }
  }
  if (turn) {
    nodes[root].matrix = QuarnTool_Multiply(QuarnTool_UnitAndAxes(1.0, true), nodes[root].matrix);
  }
  PruneUnnamedLeaves();
  if (triangle_sets == 0 && polyline_sets == 0 && point_sets == 0) {
    // Nodes alone would make an empty glTF buffer list, which is invalid; nothing is written instead.
    std::string why = "the model has no triangles";
    if (dropped_polylines > 0 || dropped_points > 0) {
      why += ", and " + std::string(format.title ? format.title : format.name) + " holds triangles only (" + Dropped() +
             " cannot be written)";
    } else {
      why += ", lines or points";
    }
    if (skipped_construction_sets > 0) {
      why += " besides the " + std::to_string(skipped_construction_sets) + " construction sets left out";
    }
    throw QuarnTool_Error(why + ": nothing to write");
  }
}

std::string QuarnTool_Scene::Dropped() const
{
  std::string text;
  if (dropped_polylines > 0) {
    text = std::to_string(dropped_polylines) + (dropped_polylines == 1 ? " polyline" : " polylines");
  }
  if (dropped_points > 0) {
    text +=
        (text.empty() ? "" : " and ") + std::to_string(dropped_points) + (dropped_points == 1 ? " point" : " points");
  }
  return text;
}

QuarnTool_ExportFigures QuarnTool_Scene::Figures(std::size_t writtenNodes) const
{
  QuarnTool_ExportFigures figures;
  figures.nodes = writtenNodes > 0 ? writtenNodes : nodes.size();
  figures.meshes = triangle_sets;
  figures.materials = materials.size();
  figures.triangles = triangles;
  figures.polylines = polylines;
  figures.points = points;
  figures.reversed_triangle_sets = reversed_triangle_sets;
  figures.textured_meshes = textured_sets;
  figures.pictures = images.size();
  figures.summary = QuarnTool_Counted(figures.nodes, "node", "nodes") + ", " +
                    QuarnTool_Counted(figures.meshes, "mesh", "meshes") + ", " +
                    QuarnTool_Counted(figures.materials, "material", "materials") + ", " +
                    QuarnTool_Counted(figures.triangles, "triangle", "triangles");
  if (textured_sets > 0) {
    figures.summary += ", " + std::to_string(textured_sets) +
                       (textured_sets == 1 ? " textured mesh (" : " textured meshes (") +
                       std::to_string(images.size()) + (images.size() == 1 ? " picture)" : " pictures)");
  }
  if (polyline_sets > 0) {
    figures.summary += ", " + std::to_string(polylines) + (polylines == 1 ? " polyline" : " polylines");
  }
  if (point_sets > 0) {
    figures.summary += ", " + std::to_string(points) + (points == 1 ? " point" : " points");
  }
  if (skipped_construction_sets > 0) {
    figures.summary += " (" + std::to_string(skipped_construction_sets) +
                       (skipped_construction_sets == 1 ? " construction set" : " construction sets") + " left out)";
  }
  if (dropped_polylines > 0 || dropped_points > 0) {
    figures.warnings.push_back("holds triangles only: " + Dropped() + " are left out");
  }
  if (dropped_textured_sets > 0) {
    figures.warnings.push_back("holds no textures: the pictures of " + std::to_string(dropped_textured_sets) +
                               (dropped_textured_sets == 1 ? " textured mesh are" : " textured meshes are") +
                               " left out");
  }
  if (unwritable_texture_sets > 0) {
    figures.warnings.push_back("holds single precision: " + std::to_string(unwritable_texture_sets) +
                               (unwritable_texture_sets == 1 ? " textured mesh has" : " textured meshes have") +
                               " texture coordinates beyond it and " + (unwritable_texture_sets == 1 ? "is" : "are") +
                               " written without the picture");
  }
  return figures;
}

std::size_t QuarnTool_Scene::NewNode(const std::string& name, std::size_t parent)
{
  nodes.push_back({name, QuarnTool_Identity, {}, -1});
  const std::size_t index = nodes.size() - 1;
  if (parent != kNone) {
    nodes[parent].children.push_back(index);
  }
  return index;
}

void QuarnTool_Scene::PruneUnnamedLeaves()
{
  // Children come after their parents: one pass from the last node finds the leaves, and the parents
  // that only they made non-leaves.
  std::vector<bool> kept(nodes.size(), true);
  // A node that shows an element with markups keeps them: they are drawn under it.
  std::unordered_set<const ModelData_ElementTarget*> holders;
  for (const QuarnTool_SceneModelAnnotations& model : annotations) {
    for (const QuarnTool_AnnotationHolder& holder : model.annotations->holders) {
      if (!holder.markups.empty()) {
        holders.insert(holder.element);
      }
    }
  }
  const auto holds = [&holders](const QuarnTool_SceneNode& node) {
    return std::any_of(node.elements.begin(), node.elements.end(),
                       [&holders](const ModelData_ElementTarget* e) { return holders.count(e) != 0; });
  };
  for (std::size_t i = nodes.size(); i-- > 1;) {
    QuarnTool_SceneNode& node = nodes[i];
    node.children.erase(
        std::remove_if(node.children.begin(), node.children.end(), [&kept](std::size_t child) { return !kept[child]; }),
        node.children.end());
    kept[i] = !node.name.empty() || node.part >= 0 || !node.children.empty() || holds(node);
  }
  nodes[0].children.erase(std::remove_if(nodes[0].children.begin(), nodes[0].children.end(),
                                         [&kept](std::size_t child) { return !kept[child]; }),
                          nodes[0].children.end());
  std::vector<std::size_t> renumbered(nodes.size(), kNone);
  std::size_t next = 0;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (kept[i]) {
      renumbered[i] = next;
      if (next != i) {
        nodes[next] = std::move(nodes[i]);
      }
      ++next;
    }
  }
  nodes.resize(next);
  for (QuarnTool_SceneModelAnnotations& model : annotations) {
    model.top = renumbered[model.top] == kNone ? 0 : renumbered[model.top];
  }
  for (QuarnTool_SceneNode& node : nodes) {
    for (std::size_t& child : node.children) {
      child = renumbered[child];
    }
  }
}

unsigned QuarnTool_Scene::MaterialIndex(const QuarnTool_Look& look)
{
  const auto [found, added] = myMaterialIndex.emplace(look.Key(), static_cast<unsigned>(materials.size()));
  if (added) {
    materials.push_back(look);
  }
  return found->second;
}

std::ptrdiff_t QuarnTool_Scene::TextureIndex(const ModelData_Texture& texture)
{
  QuarnTool_SceneTexture sceneTexture;
  const auto image = std::find(images.begin(), images.end(), texture.Picture());
  sceneTexture.image = static_cast<std::size_t>(image - images.begin());
  if (image == images.end()) {
    images.push_back(texture.Picture());
  }
  sceneTexture.wrap_s = texture.WrapS();
  sceneTexture.wrap_t = texture.WrapT();
  const auto [found, added] = myTextureIndex.emplace(sceneTexture.Key(), textures.size());
  if (added) {
    textures.push_back(sceneTexture);
  }
  return static_cast<std::ptrdiff_t>(found->second);
}

void QuarnTool_Scene::AddTriangleSet(QuarnTool_ScenePart& part, const ModelData_IndexedTriangleSet& set,
                                     std::size_t piece, const Wanted& wanted)
{
  // The set can be written as it stands unless it has normals to leave out.
  const bool keep = wanted.normals || !set.HasNormals();
  std::size_t texturedCount = 0;
  std::vector<char> textured;
  const ModelData_Appearance appearance = set.HasAppearance() ? set.Appearance() : ModelData_Appearance();
  if (appearance.HasTexture() && set.HasTextureCoordinates() && wanted.textures) {
    textured = TexturedTriangles(set, texturedCount);
    if (texturedCount > 0 && !wanted.appearances) {
      // Said once for the format (STL); --no-textures leaves them out without a word.
      ++dropped_textured_sets;
      texturedCount = 0;
    }
  }
  ++triangle_sets;
  triangles += set.NumberOfTriangles();
  reversed_triangle_sets += set.IsReversed() ? 1 : 0;
  // The plain set: the triangles without texture coordinates, or all of them.
  const auto addPlain = [&](const ModelData_IndexedTriangleSet& plain) {
    QuarnTool_SceneSet sceneSet;
    sceneSet.set = plain;
    const std::optional<ModelData_Color> uniform = UniformColor(plain);
    sceneSet.per_vertex_colors = plain.HasColors() && !uniform;
    sceneSet.material = MaterialIndex(LookOf(set, uniform, sceneSet.per_vertex_colors));
    sceneSet.piece = piece;
    part.sets.push_back(std::move(sceneSet));
  };
  if (texturedCount > 0) {
    const bool all = texturedCount == set.NumberOfTriangles();
    QuarnTool_SceneSet sceneSet;
    sceneSet.set = all && keep ? set : Subset(set, all ? nullptr : &textured, wanted.normals, true);
    const ModelData_Texture& texture = appearance.Texture();
    sceneSet.uv = MappedCoordinates(sceneSet.set, texture.Transformation());
    if (!sceneSet.IsTextured()) {
      ++unwritable_texture_sets;
      addPlain(keep ? set : Subset(set, nullptr, false, false));
      return;
    }
    const std::optional<ModelData_Color> uniform = UniformColor(sceneSet.set);
    sceneSet.per_vertex_colors = sceneSet.set.HasColors() && !uniform;
    QuarnTool_Look look = LookOf(set, uniform, sceneSet.per_vertex_colors);
    // Replace shows the picture as stored: on white. Decal lays it over the surface by the picture's
    // alpha, which an opaque picture makes the same. Modulate (and the default) multiply it with the
    // material's colour, as glTF does with its factor; Blend, which mixes the surface colour and the
    // blend colour by the picture, has no glTF counterpart and is written as modulate.
    const ModelData_Texture::Function function = texture.GetFunction();
    if (function == ModelData_Texture::Function::Replace || function == ModelData_Texture::Function::Decal) {
      look.base = {1.0f, 1.0f, 1.0f, look.base[3]};
    }
    look.texture = TextureIndex(texture);
    look.is_default = false; // a texture of its own: named as a material, never "default"
    sceneSet.material = MaterialIndex(look);
    sceneSet.piece = piece;
    part.sets.push_back(std::move(sceneSet));
    ++textured_sets;
    if (!all) {
      for (char& mark : textured) {
        mark = mark ? 0 : 1;
      }
      addPlain(Subset(set, &textured, wanted.normals, false));
    }
    return;
  }
  // Texture coordinates of a plain set are not written: it is kept with them.
  addPlain(keep ? set : Subset(set, nullptr, false, false));
}

void QuarnTool_Scene::AddParts(const QuarnTool_Figures& figures, const Wanted& wanted)
{
  for (const QuarnTool_PartFigures& part : figures.distinct_parts) {
    const auto [found, added] = myPartIndex.emplace(part.part.get(), parts.size());
    if (!added) {
      continue; // the same part in another model written together
    }
    QuarnTool_ScenePart scenePart;
    scenePart.name = QuarnTool_Name(part.part->Name());
    // The piece a set belongs to: the last one while the item stays the same.
    const auto pieceOf = [&scenePart](const ModelData_PolyVertexSet& set) {
      const std::string name = QuarnTool_Name(set.Name());
      if (scenePart.pieces.empty() || scenePart.pieces.back().name != name ||
          scenePart.pieces.back().construction != set.IsConstruction()) {
        scenePart.pieces.push_back({name, set.IsConstruction()});
      }
      return scenePart.pieces.size() - 1;
    };
    // Figures have fed every set already; the representations give them in the order of the items.
    for (const auto& representation : part.part->Representations()) {
      for (const ModelData_PolyVertexSet& shape : representation.Get()) {
        const ModelData_IndexedTriangleSet triangleSet(shape);
        const ModelData_PolylineSet polylineSet(shape);
        const ModelData_PointSet pointSet(shape);
        const bool draws = (!triangleSet.IsNull() && triangleSet.NumberOfTriangles() > 0) ||
                           (!polylineSet.IsNull() && polylineSet.NumberOfPolylines() > 0) ||
                           (!pointSet.IsNull() && pointSet.NumberOfPoints() > 0);
        if (!draws) {
          continue;
        }
        if (wanted.skip_construction && shape.IsConstruction()) {
          ++skipped_construction_sets;
          continue;
        }
        if (!triangleSet.IsNull()) {
          AddTriangleSet(scenePart, triangleSet, pieceOf(shape), wanted);
          continue;
        }
        if (!wanted.lines) {
          dropped_polylines += polylineSet.IsNull() ? 0 : polylineSet.NumberOfPolylines();
          dropped_points += pointSet.IsNull() ? 0 : pointSet.NumberOfPoints();
          continue;
        }
        // Lines and points: unlit, in one colour or a colour a point.
        const auto sceneSetOf = [&](auto sceneSet, const auto& set) {
          sceneSet.set = set;
          const auto uniform = UniformColor(set.Colors(), set.NumberOfPoints());
          sceneSet.per_point_colors = set.HasColors() && !uniform;
          QuarnTool_Look look = LookOf(shape, uniform, sceneSet.per_point_colors);
          look.unlit = true;
          sceneSet.material = MaterialIndex(look);
          sceneSet.piece = pieceOf(shape);
          return sceneSet;
        };
        if (!polylineSet.IsNull()) {
          ++polyline_sets;
          polylines += polylineSet.NumberOfPolylines();
          scenePart.lines.push_back(sceneSetOf(QuarnTool_SceneLines(), polylineSet));
        } else {
          ++point_sets;
          points += pointSet.NumberOfPoints();
          scenePart.points.push_back(sceneSetOf(QuarnTool_ScenePoints(), pointSet));
        }
      }
    }
    parts.push_back(std::move(scenePart));
  }
}

bool QuarnTool_HasCornerNormals(const ModelData_IndexedTriangleSet& set)
{
  return set.HasNormals() && set.NormalIndices().size() >= set.NumberOfCorners();
}

std::string QuarnTool_ImageFileName(const std::string& stem, const QuarnTool_Scene& scene, std::size_t image)
{
  const bool jpeg = scene.images[image].GetFormat() == ModelData_Picture::Format::JPEG;
  return stem + "_" + std::to_string(image + 1) + (jpeg ? ".jpg" : ".png");
}

namespace {

// The scene's depth is bounded by the writer's limit.
void CollectOccurrences(const QuarnTool_Scene& scene, std::size_t node, const QuarnTool_Affine& parent,
                        const std::string& parentName, std::vector<QuarnTool_Occurrence>& out)
{
  const QuarnTool_SceneNode& n = scene.nodes[node];
  const QuarnTool_Affine world = QuarnTool_Multiply(parent, n.matrix);
  // An instance without a name takes its parent's: "left" rather than "" for an unnamed leaf.
  const std::string& name = n.name.empty() ? parentName : n.name;
  if (n.part >= 0) {
    const std::string& partName = scene.parts[std::size_t(n.part)].name;
    out.push_back({std::size_t(n.part), world,
                   partName.empty() || partName == name ? name
                   : name.empty()                       ? partName
                                                        : name + "-" + partName,
                   node});
  }
  for (const std::size_t child : n.children) {
    CollectOccurrences(scene, child, world, name, out);
  }
}

} // namespace

std::vector<QuarnTool_Occurrence> QuarnTool_Occurrences(const QuarnTool_Scene& scene)
{
  std::vector<QuarnTool_Occurrence> out;
  CollectOccurrences(scene, 0, QuarnTool_Identity, std::string(), out);
  return out;
}

} // namespace quarn::tool
