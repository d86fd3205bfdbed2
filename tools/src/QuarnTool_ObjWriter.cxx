#include <QuarnTool_Writers.hxx>

#include <QuarnTool_Figures.hxx>
#include <QuarnTool_MeshCheck.hxx>
#include <QuarnTool_Output.hxx>
#include <QuarnTool_Scene.hxx>

#include <ModelData_Attributes.hxx>
#include <ModelData_ElementTarget.hxx>

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

namespace quarn::tool {

namespace {

// A name OBJ and MTL readers take as one word: spaces and controls become '_'.
std::string ObjName(const std::string& name)
{
  std::string safe = name.empty() ? std::string("unnamed") : name;
  for (char& c : safe) {
    if (static_cast<unsigned char>(c) <= ' ' || c == '#') {
      c = '_';
    }
  }
  return safe;
}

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
  // A usemtl record, unless the file goes without its materials.
  void UseMaterial(const std::string& name)
  {
    if (materials) {
      *this << "usemtl " << name << "\n";
    }
  }
  TextOut& Flush(bool always)
  {
    if (always || myBuffer.size() >= (1 << 16) - 256) {
      myOut.Write(myBuffer.data(), myBuffer.size());
      myBuffer.clear();
    }
    return *this;
  }

  bool materials = true;

private:
  QuarnTool_Output& myOut;
  std::string myBuffer;
};

std::string MaterialName(const QuarnTool_Scene& scene, unsigned index)
{
  return scene.materials[index].Name(index);
}

// Whether a wrap mode keeps to the picture's edges (MTL's -clamp), rather than repeating it.
bool Clamps(ModelData_Texture::Wrap wrap)
{
  return wrap == ModelData_Texture::Wrap::ClampToEdge || wrap == ModelData_Texture::Wrap::ClampToBorder ||
         wrap == ModelData_Texture::Wrap::Clamp;
}

// `imageStem`: the name of the scene's images beside the .mtl, as QuarnTool_ImageFileName gives them.
void WriteMtl(const QuarnTool_Scene& scene, const std::string& imageStem, QuarnTool_Output& file)
{
  TextOut out(file);
  out << "# written by quarn\n";
  for (unsigned i = 0; i < scene.materials.size(); ++i) {
    const QuarnTool_Look& look = scene.materials[i];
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
    // Lines and points are unlit: their colour alone (illumination model 0).
    out << (look.unlit ? "illum 0\n" : "illum 2\n");
    if (look.texture >= 0) {
      // The picture times Kd, as glTF's factor (Kd is white where the picture replaces the colour). MTL
      // clamps both directions or neither: it clamps when both wrap modes do.
      const QuarnTool_SceneTexture& texture = scene.textures[std::size_t(look.texture)];
      out << "map_Kd " << (Clamps(texture.wrap_s) && Clamps(texture.wrap_t) ? "-clamp on " : "")
          << QuarnTool_ImageFileName(imageStem, scene, texture.image) << "\n";
    }
  }
  out.Flush(true);
}

// Vertex records of `count` points placed by `world`, with the colour of each when `colored` (points
// past the last colour take the look's).
void WriteVertices(TextOut& out, const Base_Vector<double>& xyz, std::size_t count, const QuarnTool_Affine& world,
                   bool colored, const Base_Vector<ModelData_Color>& colors, const QuarnTool_Look& look)
{
  for (std::size_t p = 0; p < count; ++p) {
    double w[3];
    QuarnTool_Apply(world, &xyz[3 * p], w);
    out << "v " << w[0] << " " << w[1] << " " << w[2];
    if (colored) {
      const std::array<float, 4> c = p < colors.size() ? colors[p].Values() : look.base;
      out << " " << double(c[0]) << " " << double(c[1]) << " " << double(c[2]);
    }
    out << "\n";
  }
}

// Attributes as comments: "# attribute GROUP: NAME = VALUE" a line, in the source's order; of an object,
// those of what its node shows (its instance, then the part it places); of a group, its item's. A text
// from the file never breaks its line.
std::string OneLine(std::string text)
{
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      c = ' ';
    }
  }
  return text;
}

void WriteAttributes(TextOut& out, const ModelData_Attributes& attributes)
{
  for (const ModelData_Attribute& attribute : attributes.Entries()) {
    const std::string group = QuarnTool_Name(attribute.group);
    const std::string name = QuarnTool_Name(attribute.name);
    // A group of one entry is often titled by its key: "LAYER = 2" rather than "LAYER: LAYER = 2".
    out << "# attribute " << (group.empty() || group == name ? std::string() : OneLine(group) + ": ") << OneLine(name)
        << " = " << OneLine(QuarnTool_Name(attribute.value.ToText())) << "\n";
  }
}

void WriteAttributes(TextOut& out, const QuarnTool_SceneNode& node)
{
  for (const ModelData_ElementTarget* element : node.elements) {
    WriteAttributes(out, element->Attributes());
  }
}

// The nodes that place no part themselves (assemblies, the instances above a part) have no object to
// carry their attributes: they come first, each under its node's name.
void WriteNodeAttributes(TextOut& out, const QuarnTool_Scene& scene)
{
  for (const QuarnTool_SceneNode& node : scene.nodes) {
    const bool any = std::any_of(node.elements.begin(), node.elements.end(),
                                 [](const ModelData_ElementTarget* e) { return !e->Attributes().IsEmpty(); });
    if (node.part < 0 && any) {
      out << "# attributes of " << OneLine(node.name) << "\n";
      WriteAttributes(out, node);
    }
  }
}

struct ObjBases {
  std::size_t vertex = 1; // OBJ numbers records from 1
  std::size_t normal = 1;
  std::size_t uv = 1;
};

// The records written: every placed part's sets count once per placement.
struct ObjWritten {
  std::size_t objects = 0;
  std::size_t triangle_sets = 0;
  std::size_t textured_sets = 0;
  std::size_t triangles = 0;
  std::size_t polylines = 0;
  std::size_t points = 0; // of point sets
};

void WriteTriangles(TextOut& out, const QuarnTool_Scene& scene, const QuarnTool_SceneSet& sceneSet,
                    const QuarnTool_Affine& world, const std::array<double, 9>& normalMatrix, bool normals,
                    ObjBases& bases)
{
  std::size_t& vertexBase = bases.vertex;
  std::size_t& normalBase = bases.normal;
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
    for (std::size_t corner = 0; corner < colorIndices.size() && corner < corners.size(); ++corner) {
      std::int32_t& c = pointColor[std::size_t(corners[corner])];
      if (c < 0) {
        c = colorIndices[corner];
      }
    }
  }
  for (std::size_t p = 0; p < points; ++p) {
    double w[3];
    QuarnTool_Apply(world, &xyz[3 * p], w);
    out << "v " << w[0] << " " << w[1] << " " << w[2];
    if (!pointColor.empty()) {
      const auto& c = set.Colors()[std::size_t(std::max(pointColor[p], 0))].Values();
      out << " " << double(c[0]) << " " << double(c[1]) << " " << double(c[2]);
    }
    out << "\n";
  }
  const bool withNormals = normals && QuarnTool_HasCornerNormals(set);
  std::size_t normalCount = 0;
  if (withNormals) {
    const auto& stored = set.Normals();
    normalCount = stored.size() / 3;
    for (std::size_t n = 0; n < normalCount; ++n) {
      double w[3];
      QuarnTool_ApplyNormal(normalMatrix, &stored[3 * n], w);
      out << "vn " << w[0] << " " << w[1] << " " << w[2] << "\n";
    }
  }
  // Texture coordinates as the scene maps them: v up from the picture's bottom row, as OBJ has it.
  const std::size_t uvCount = sceneSet.uv.size() / 2;
  for (std::size_t k = 0; k < uvCount; ++k) {
    out << "vt " << sceneSet.uv[2 * k] << " " << sceneSet.uv[2 * k + 1] << "\n";
  }
  out.UseMaterial(MaterialName(scene, sceneSet.material));
  const auto& indices = set.Indices();
  const auto& normalIndices = set.NormalIndices();
  const auto& uvIndices = set.TextureCoordinateIndices();
  for (std::size_t t = 0; t < set.NumberOfTriangles(); ++t) {
    out << "f";
    for (std::size_t k = 0; k < 3; ++k) {
      const std::size_t corner = 3 * t + k;
      out << " " << (vertexBase + std::size_t(indices[corner]));
      if (uvCount > 0) {
        out << "/" << (bases.uv + std::size_t(uvIndices[corner]));
      }
      if (withNormals) {
        out << (uvCount > 0 ? "/" : "//") << (normalBase + std::size_t(normalIndices[corner]));
      }
    }
    out << "\n";
  }
  vertexBase += points;
  normalBase += normalCount;
  bases.uv += uvCount;
}

// An `l` record per polyline, through the set's points.
void WriteLines(TextOut& out, const QuarnTool_Scene& scene, const QuarnTool_SceneLines& lines,
                const QuarnTool_Affine& world, std::size_t& vertexBase)
{
  const ModelData_PolylineSet& set = lines.set;
  WriteVertices(out, set.Coordinates(), set.NumberOfPoints(), world, lines.per_point_colors, set.Colors(),
                scene.materials[lines.material]);
  out.UseMaterial(MaterialName(scene, lines.material));
  const auto& indices = set.Indices();
  for (std::size_t k = 0; k < set.NumberOfPolylines(); ++k) {
    std::size_t first = 0;
    std::size_t count = 0;
    set.Polyline(k, first, count);
    out << "l";
    for (std::size_t i = first; i < first + count; ++i) {
      out << " " << (vertexBase + std::size_t(indices[i]));
    }
    out << "\n";
  }
  vertexBase += set.NumberOfPoints();
}

// `p` records of up to 16 points each.
void WritePoints(TextOut& out, const QuarnTool_Scene& scene, const QuarnTool_ScenePoints& points,
                 const QuarnTool_Affine& world, std::size_t& vertexBase)
{
  const ModelData_PointSet& set = points.set;
  const std::size_t count = set.NumberOfPoints();
  WriteVertices(out, set.Coordinates(), count, world, points.per_point_colors, set.Colors(),
                scene.materials[points.material]);
  out.UseMaterial(MaterialName(scene, points.material));
  for (std::size_t p = 0; p < count; ++p) {
    out << (p % 16 == 0 ? "p " : " ") << (vertexBase + p) << (p % 16 == 15 || p + 1 == count ? "\n" : "");
  }
  vertexBase += count;
}

// `mtlName` empty: no materials (standard output, where no .mtl can stand beside the file).
ObjWritten WriteObj(const QuarnTool_Scene& scene, bool normals, const std::string& mtlName, QuarnTool_Output& file)
{
  ObjWritten written;
  TextOut out(file);
  out.materials = !mtlName.empty();
  out << "# written by quarn\n";
  if (out.materials) {
    out << "mtllib " << mtlName << "\n";
  }
  WriteNodeAttributes(out, scene);
  ObjBases bases;
  std::map<std::string, std::size_t> seen;
  // Per part, its sets by piece: triangle sets, then polyline sets, then point sets of each.
  struct Entry {
    int kind; // 0 triangles, 1 polylines, 2 points
    std::size_t index;
  };
  std::vector<std::vector<std::vector<Entry>>> byPiece(scene.parts.size());
  for (std::size_t p = 0; p < scene.parts.size(); ++p) {
    const QuarnTool_ScenePart& part = scene.parts[p];
    byPiece[p].resize(part.pieces.size());
    for (std::size_t i = 0; i < part.sets.size(); ++i) {
      byPiece[p][part.sets[i].piece].push_back({0, i});
    }
    for (std::size_t i = 0; i < part.lines.size(); ++i) {
      byPiece[p][part.lines[i].piece].push_back({1, i});
    }
    for (std::size_t i = 0; i < part.points.size(); ++i) {
      byPiece[p][part.points[i].piece].push_back({2, i});
    }
  }
  for (const QuarnTool_Occurrence& occurrence : QuarnTool_Occurrences(scene)) {
    std::string name = ObjName(occurrence.name);
    const std::size_t repeat = ++seen[name];
    if (repeat > 1) {
      name += "_" + std::to_string(repeat);
    }
    out << "\no " << name << "\n";
    WriteAttributes(out, scene.nodes[occurrence.node]);
    ++written.objects;
    const std::array<double, 9> normalMatrix = QuarnTool_NormalMatrix(occurrence.world);
    const QuarnTool_ScenePart& part = scene.parts[occurrence.part];
    for (std::size_t k = 0; k < part.pieces.size(); ++k) {
      // A group per item, named after it (else after the object).
      out << "g " << (part.pieces[k].name.empty() ? name : ObjName(part.pieces[k].name)) << "\n";
      // The item's attributes, which each of its sets carries: once, from its first.
      if (!byPiece[occurrence.part][k].empty()) {
        const Entry& first = byPiece[occurrence.part][k].front();
        WriteAttributes(out, first.kind == 0   ? part.sets[first.index].set.Attributes()
                             : first.kind == 1 ? part.lines[first.index].set.Attributes()
                                               : part.points[first.index].set.Attributes());
      }
      for (const Entry& entry : byPiece[occurrence.part][k]) {
        if (entry.kind == 0) {
          const QuarnTool_SceneSet& set = part.sets[entry.index];
          WriteTriangles(out, scene, set, occurrence.world, normalMatrix, normals, bases);
          ++written.triangle_sets;
          written.textured_sets += set.IsTextured() ? 1 : 0;
          written.triangles += set.set.NumberOfTriangles();
        } else if (entry.kind == 1) {
          WriteLines(out, scene, part.lines[entry.index], occurrence.world, bases.vertex);
          written.polylines += part.lines[entry.index].set.NumberOfPolylines();
        } else {
          WritePoints(out, scene, part.points[entry.index], occurrence.world, bases.vertex);
          written.points += part.points[entry.index].set.NumberOfPoints();
        }
      }
    }
  }
  out.Flush(true);
  return written;
}

// What was written, as quarn reports it. `materials`: whether the .mtl and the pictures were written too.
QuarnTool_ExportFigures Figures(const QuarnTool_Scene& scene, const ObjWritten& written, bool materials)
{
  // The scene's figures count a part's sets once; the file holds them once per placement.
  QuarnTool_ExportFigures figures = scene.Figures();
  figures.nodes = 0;
  figures.parts = written.objects;
  figures.meshes = written.triangle_sets;
  figures.triangles = written.triangles;
  figures.polylines = written.polylines;
  figures.points = written.points;
  figures.textured_meshes = materials ? written.textured_sets : 0;
  if (!materials) {
    figures.materials = 0;
    figures.pictures = 0;
    figures.warnings.push_back("is an OBJ alone: its materials and pictures (the .mtl file and the pictures beside "
                               "it) are left out on standard output");
  }
  figures.summary = QuarnTool_Counted(written.objects, "object", "objects") + ", " +
                    QuarnTool_Counted(figures.materials, "material", "materials") + ", " +
                    QuarnTool_Counted(written.triangles, "triangle", "triangles");
  if (figures.textured_meshes > 0) {
    figures.summary += ", " + QuarnTool_Counted(figures.textured_meshes, "textured mesh", "textured meshes") + " (" +
                       QuarnTool_Counted(figures.pictures, "picture", "pictures") + ")";
  }
  if (written.polylines > 0) {
    figures.summary += ", " + QuarnTool_Counted(written.polylines, "polyline", "polylines");
  }
  if (written.points > 0) {
    figures.summary += ", " + QuarnTool_Counted(written.points, "point", "points");
  }
  if (scene.skipped_construction_sets > 0) {
    figures.summary += " (" +
                       QuarnTool_Counted(scene.skipped_construction_sets, "construction set", "construction sets") +
                       " left out)";
  }
  return figures;
}

} // namespace

QuarnTool_ExportFigures QuarnTool_ExportObj(const QuarnTool_ExportJob& job)
{
  const QuarnTool_Scene scene(job.models, job.format, job.options);
  if (job.path == "-") {
    // The OBJ alone: its materials and pictures would be files beside it.
    QuarnTool_Output out(job.path);
    const ObjWritten written = WriteObj(scene, job.options.normals, std::string(), out);
    if (const std::optional<std::string> fault = QuarnTool_ObjFault(out.Bytes(), std::string(), {})) {
      throw QuarnTool_InvalidOutput("cannot write to standard output: it would not be a valid OBJ file (" + *fault +
                                    "); nothing was written");
    }
    out.Close();
    return Figures(scene, written, false);
  }
  const std::filesystem::path objPath(job.path);
  const std::string stem = objPath.stem().string();
  const std::string mtlName = stem + ".mtl";
  // The pictures beside the .mtl, as stored (PNG or JPEG); every file is written before any is kept.
  const std::string imageStem = ObjName(stem);
  std::vector<std::unique_ptr<QuarnTool_Output>> images;
  for (std::size_t i = 0; i < scene.images.size(); ++i) {
    const auto& bytes = scene.images[i].Bytes();
    images.push_back(std::make_unique<QuarnTool_Output>(
        (objPath.parent_path() / QuarnTool_ImageFileName(imageStem, scene, i)).string()));
    images.back()->Write(bytes.data(), bytes.size());
    images.back()->Close(false);
  }
  QuarnTool_Output mtl((objPath.parent_path() / mtlName).string());
  WriteMtl(scene, imageStem, mtl);
  mtl.Close(false);
  QuarnTool_Output out(job.path);
  const ObjWritten written = WriteObj(scene, job.options.normals, mtlName, out);
  QuarnTool_CheckObj(out, mtl);
  out.Close();
  mtl.Keep();
  for (const auto& image : images) {
    image->Keep();
  }
  return Figures(scene, written, true);
}

} // namespace quarn::tool
