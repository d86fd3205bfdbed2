#include <PRCModelG_PolyRepresentationProvider.hxx>

#include <ModelData_IndexedTriangleSet.hxx>
#include <PRCModelG_Appearance.hxx>
#include <PRCModelG_TriangleDecoder.hxx>
#include <PRCSchema_ContentBaseTessData.hxx>
#include <PRCSchema_GRAPH_Style.hxx>
#include <PRCSchema_TESS_3D.hxx>
#include <PRCSchema_TESS_3D_Compressed.hxx>
#include <PRCSchema_TESS_Face.hxx>

#include <cmath>
#include <unordered_map>

namespace quarn::internal {

namespace {

// The colour of the first style of the first face, when there is one.
std::optional<ModelData_Color> FirstFaceColor(const PRCSchema_TESS_3D& tessellation)
{
  if (tessellation.face_tessellations.empty()) {
    return std::nullopt;
  }
  const auto* face = PRCSchema_As<PRCSchema_TESS_Face>(tessellation.face_tessellations.front());
  if (!face || face->line_attribute_styles.empty()) {
    return std::nullopt;
  }
  const auto* style = PRCSchema_As<PRCSchema_GRAPH_Style>(face->line_attribute_styles.front());
  if (!style) {
    return std::nullopt;
  }
  ModelData_Color color(0.0f, 0.0f, 0.0f, 1.0f);
  PRCModelG_AppearanceOf(*style).ToColor(color);
  return color;
}

ModelData_Color CellColor(std::int64_t cell)
{
  const auto value = static_cast<PRCSchema_ColorCell>(cell);
  return ModelData_Color(PRCSchema_CellRed(value) / 255.0f, PRCSchema_CellGreen(value) / 255.0f,
                         PRCSchema_CellBlue(value) / 255.0f, PRCSchema_CellAlpha(value) / 255.0f);
}

// Vertex colours where the faces have them; the other corners take `fallback`.
void AddVertexColors(ModelData_IndexedTriangleSet& set, const Base_Vector<std::int64_t>& cornerColors,
                     const ModelData_Color& fallback)
{
  using Palette = std::unordered_map<std::int64_t, std::int32_t, std::hash<std::int64_t>, std::equal_to<std::int64_t>,
                                     Base_Allocator<std::pair<const std::int64_t, std::int32_t>>>;
  Palette palette;
  Base_Vector<ModelData_Color> colors;
  Base_Vector<std::int32_t> indices;
  indices.reserve(cornerColors.size());
  for (const std::int64_t cell : cornerColors) {
    const auto [entry, added] = palette.emplace(cell, static_cast<std::int32_t>(colors.size()));
    if (added) {
      colors.push_back(cell < 0 ? fallback : CellColor(cell));
    }
    indices.push_back(entry->second);
  }
  set.AddColors(colors.data(), colors.size(), indices.data(), indices.size());
}

// The corner colours of a compressed tessellation: five characters a corner (alpha flag, red, green,
// blue, alpha) in treatment order, used when the first triangle's face is flagged as coloured and the
// array covers every corner.
bool AddCompressedPointColors(ModelData_IndexedTriangleSet& set, const PRCSchema_TESS_3D_Compressed& tess)
{
  const PRCRM_CompressedTessellationFields& f = tess.fields;
  const std::size_t corners = tess.mesh.triangles.size();
  if (!f.is_point_color || corners == 0 || f.point_color_array.size() < 5 * corners || f.triangle_face_array.empty()) {
    return false;
  }
  const auto face = static_cast<std::size_t>(f.triangle_face_array.front());
  if (face >= f.is_point_color_on_face.size() || f.is_point_color_on_face[face] == 0) {
    return false;
  }
  Base_Vector<ModelData_Color> colors(corners);
  Base_Vector<std::int32_t> indices(corners);
  for (std::size_t c = 0; c < corners; ++c) {
    const std::uint8_t* cell = f.point_color_array.data() + 5 * c;
    colors[c] =
        ModelData_Color(cell[1] / 255.0f, cell[2] / 255.0f, cell[3] / 255.0f, cell[0] ? cell[4] / 255.0f : 1.0f);
    indices[c] = static_cast<std::int32_t>(c);
  }
  set.AddColors(colors.data(), colors.size(), indices.data(), indices.size());
  return true;
}

void FeedCompressed(ModelData_IndexedTriangleSet& set, const PRCSchema_TESS_3D_Compressed& tess,
                    const std::optional<ModelData_Transformation>& placement, const std::array<double, 3>& scale)
{
  const PRCRM_CompressedMesh& mesh = tess.mesh;
  if (mesh.triangles.empty()) {
    return;
  }
  const std::size_t pointCount = mesh.points.size() / 3;
  Base_Vector<double> points(pointCount * 3);
  for (std::size_t k = 0; k < pointCount; ++k) {
    gp_XYZ p(mesh.points[3 * k], mesh.points[3 * k + 1], mesh.points[3 * k + 2]);
    if (placement) {
      p = placement->Transformed(p);
    }
    points[3 * k] = p.X() * scale[0];
    points[3 * k + 1] = p.Y() * scale[1];
    points[3 * k + 2] = p.Z() * scale[2];
  }
  set.AddCoordinates(points.data(), pointCount, mesh.triangles.data(), mesh.triangles.size());

  // Normals follow the points: the linear part of the placement, then the inverse of the scale
  // (exact for rotations, mirrors, uniform and axis-aligned scales), renormalised. A normal that the
  // data could not form (a degenerate triangle) is given as +Z.
  const std::size_t normalCount = mesh.normals.size() / 3;
  Base_Vector<double> normals(normalCount * 3);
  for (std::size_t k = 0; k < normalCount; ++k) {
    gp_XYZ n(mesh.normals[3 * k], mesh.normals[3 * k + 1], mesh.normals[3 * k + 2]);
    if (placement) {
      n = placement->TransformedVector(n);
    }
    n.SetCoord(n.X() / scale[0], n.Y() / scale[1], n.Z() / scale[2]);
    const double length = n.Modulus();
    if (!(length > 0) || !std::isfinite(length)) {
      n.SetCoord(0, 0, 1);
    } else {
      n.Divide(length);
    }
    normals[3 * k] = n.X();
    normals[3 * k + 1] = n.Y();
    normals[3 * k + 2] = n.Z();
  }
  if (normalCount > 0 && mesh.corner_normals.size() == mesh.triangles.size()) {
    set.AddNormals(normals.data(), normalCount, mesh.corner_normals.data(), mesh.corner_normals.size());
  }

  if (AddCompressedPointColors(set, tess)) {
    return;
  }
  if (const auto* firstStyle = PRCSchema_As<PRCSchema_GRAPH_Style>(tess.first_style)) {
    ModelData_Color color(0.0f, 0.0f, 0.0f, 1.0f);
    PRCModelG_AppearanceOf(*firstStyle).ToColor(color);
    const Base_Vector<std::int32_t> zeros(mesh.triangles.size(), 0);
    set.AddColors(&color, 1, zeros.data(), zeros.size());
  }
}

} // namespace

PRCModelG_PolyRepresentationProvider::PRCModelG_PolyRepresentationProvider(const std::array<double, 3>& scaleVector)
    : scale(scaleVector)
{
}

PRCModelG_PolyRepresentationProvider::~PRCModelG_PolyRepresentationProvider() = default;

void PRCModelG_PolyRepresentationProvider::FeedMeshes(ModelData_PolyRepresentation& representation,
                                                      const Base_ProgressStatus& status)
{
  if (const auto* tess = PRCSchema_As<PRCSchema_TESS_3D>(tessellation)) {
    ModelData_IndexedTriangleSet set;
    const auto* content = PRCSchema_As<PRCSchema_ContentBaseTessData>(tess->content);
    if (!tess->triangulated_indexes.empty() && content) {
      // A partial point at the end of the coordinates is dropped.
      const std::size_t pointCount = content->coordinates.size() / 3;
      Base_Vector<double> points(pointCount * 3);
      for (std::size_t k = 0; k < pointCount; ++k) {
        gp_XYZ p(content->coordinates[3 * k], content->coordinates[3 * k + 1], content->coordinates[3 * k + 2]);
        if (placement) {
          p = placement->Transformed(p);
        }
        points[3 * k] = p.X() * scale[0];
        points[3 * k + 1] = p.Y() * scale[1];
        points[3 * k + 2] = p.Z() * scale[2];
      }
      const PRCModelG_DecodedTriangles triangles = PRCModelG_DecodeTriangles(*tess, pointCount);
      set.AddCoordinates(points.data(), pointCount, triangles.indices.data(), triangles.indices.size());

      const std::optional<ModelData_Color> faceColor = FirstFaceColor(*tess);
      if (!triangles.corner_colors.empty()) {
        AddVertexColors(set, triangles.corner_colors, faceColor.value_or(ModelData_Color(1.0f, 1.0f, 1.0f, 1.0f)));
      } else if (faceColor && !triangles.indices.empty()) {
        const Base_Vector<std::int32_t> zeros(triangles.indices.size(), 0);
        set.AddColors(&*faceColor, 1, zeros.data(), zeros.size());
      }
    }
    if (const auto* itemStyle = PRCSchema_As<PRCSchema_GRAPH_Style>(style)) {
      set.SetAppearance(PRCModelG_AppearanceOf(*itemStyle));
    }
    representation.Add(set);
  } else if (const auto* compressed = PRCSchema_As<PRCSchema_TESS_3D_Compressed>(compressed_tessellation)) {
    ModelData_IndexedTriangleSet set;
    FeedCompressed(set, *compressed, placement, scale);
    if (const auto* itemStyle = PRCSchema_As<PRCSchema_GRAPH_Style>(style)) {
      set.SetAppearance(PRCModelG_AppearanceOf(*itemStyle));
    }
    representation.Add(set);
  }
  Base_ProgressStatus feedStatus = status;
  Base_ProgressScope scope(feedStatus, 1);
}

} // namespace quarn::internal
