#include <PRCModelG_PolyRepresentationProvider.hxx>

#include <exception>
#include <utility>

#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_ShellOrientation.hxx>
#include <PRCModelG_Appearance.hxx>
#include <PRCModelG_ExactGeometry.hxx>
#include <PRCModelG_LinesAndPoints.hxx>
#include <PRCModelG_Texture.hxx>
#include <PRCModelG_TriangleDecoder.hxx>
#include <PRCSchema_ContentBaseTessData.hxx>
#include <PRCSchema_GRAPH_Style.hxx>
#include <PRCSchema_RI_PointSet.hxx>
#include <PRCSchema_TESS_3D.hxx>
#include <PRCSchema_TESS_3D_Compressed.hxx>
#include <PRCSchema_TESS_3D_Wire.hxx>
#include <PRCSchema_TESS_Face.hxx>

#include <Base_Logger.hxx>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

namespace quarn::internal {

namespace {

// The first style of the first face, when there is one.
const PRCSchema_GRAPH_Style* FirstFaceStyle(const PRCSchema_TESS_3D& tessellation)
{
  if (tessellation.face_tessellations.empty()) {
    return nullptr;
  }
  const auto* face = PRCSchema_As<PRCSchema_TESS_Face>(tessellation.face_tessellations.front());
  if (!face || face->line_attribute_styles.empty()) {
    return nullptr;
  }
  return PRCSchema_As<PRCSchema_GRAPH_Style>(face->line_attribute_styles.front());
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

// Takes normals through the linear part of point = scale · placement(p): the inverse transpose, as
// the cofactor matrix with the sign of the determinant (its length is renormalised anyway).
class NormalMap
{
public:
  NormalMap(const std::optional<ModelData_Transformation>& placement, const std::array<double, 3>& scale)
  {
    double m[3][3];
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        m[r][c] = (placement ? placement->Value(r, c) : (r == c ? 1.0 : 0.0)) * scale[r];
      }
    }
    myIdentity = true;
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        myCofactor[r][c] = m[(r + 1) % 3][(c + 1) % 3] * m[(r + 2) % 3][(c + 2) % 3] -
                           m[(r + 1) % 3][(c + 2) % 3] * m[(r + 2) % 3][(c + 1) % 3];
        myIdentity = myIdentity && m[r][c] == (r == c ? 1.0 : 0.0);
      }
    }
    const double determinant = m[0][0] * myCofactor[0][0] + m[0][1] * myCofactor[0][1] + m[0][2] * myCofactor[0][2];
    mySign = determinant < 0 ? -1.0 : 1.0;
  }

  // A unit vector, or false when the normal is zero, not finite, or collapses.
  bool Map(const double* in, double* out) const
  {
    double v[3] = {in[0], in[1], in[2]};
    if (!myIdentity) {
      for (int r = 0; r < 3; ++r) {
        v[r] = mySign * (myCofactor[r][0] * in[0] + myCofactor[r][1] * in[1] + myCofactor[r][2] * in[2]);
      }
    }
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(length > 0) || !std::isfinite(length)) {
      return false;
    }
    for (int k = 0; k < 3; ++k) {
      out[k] = v[k] / length;
    }
    return true;
  }

private:
  double myCofactor[3][3];
  double mySign = 1.0;
  bool myIdentity = true;
};

// The stored normals of the corners, through the placement and scale of the points; the set takes
// `cornerNormals` over. False (and nothing added or taken) when a corner names no usable normal: the
// caller computes them instead.
bool AddStoredNormals(ModelData_IndexedTriangleSet& set, const PRCSchema_TESS_3D& tessellation,
                      Base_Vector<std::int32_t>& cornerNormals, const NormalMap& map)
{
  const std::size_t count = tessellation.normal_coordinates.size() / 3;
  // An unusable normal keeps its place in the list, as zeros.
  Base_Vector<double> normals;
  normals.reserve(count * 3);
  Base_Vector<char> usable(count);
  for (std::size_t k = 0; k < count; ++k) {
    double unit[3] = {0, 0, 0};
    usable[k] = map.Map(&tessellation.normal_coordinates[3 * k], unit) ? 1 : 0;
    normals.insert(normals.end(), unit, unit + 3);
  }
  for (const std::int32_t normal : cornerNormals) {
    if (normal < 0 || !usable[static_cast<std::size_t>(normal)]) {
      return false;
    }
  }
  set.AddNormals(std::move(normals), std::move(cornerNormals));
  return true;
}

// Normals computed from the triangles: at each point, a corner's normal is the area-weighted mean of the
// normals of the triangles around the point within `creaseAngle` (radians) of its own triangle, so
// surfaces are smooth within the angle and split across it. Corners of one point whose triangles fall
// in one group share a normal. A point met by very many distinct directions (a hostile or degenerate
// mesh) keeps flat normals past the first groups, which bounds the work per corner.
void AddComputedNormals(ModelData_IndexedTriangleSet& set, double creaseAngle)
{
  const Base_Vector<double>& xyz = set.Coordinates();
  const Base_Vector<std::int32_t>& indices = set.Indices();
  const std::size_t triangles = indices.size() / 3;
  const std::size_t points = xyz.size() / 3;
  if (triangles == 0) {
    return;
  }
  // Face normals, unnormalised (length = twice the area), and unit ones for the angle test.
  Base_Vector<double> area(triangles * 3);
  Base_Vector<double> unit(triangles * 3, 0.0);
  for (std::size_t t = 0; t < triangles; ++t) {
    const double* a = &xyz[3 * std::size_t(indices[3 * t])];
    const double* b = &xyz[3 * std::size_t(indices[3 * t + 1])];
    const double* c = &xyz[3 * std::size_t(indices[3 * t + 2])];
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    double* n = &area[3 * t];
    n[0] = u[1] * v[2] - u[2] * v[1];
    n[1] = u[2] * v[0] - u[0] * v[2];
    n[2] = u[0] * v[1] - u[1] * v[0];
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length > 0 && std::isfinite(length)) {
      for (int k = 0; k < 3; ++k) {
        unit[3 * t + k] = n[k] / length;
      }
    }
  }
  // The corners around each point, as offsets into one list (counting sort by point).
  Base_Vector<std::size_t> first(points + 1, 0);
  for (const std::int32_t p : indices) {
    ++first[std::size_t(p) + 1];
  }
  for (std::size_t p = 0; p < points; ++p) {
    first[p + 1] += first[p];
  }
  Base_Vector<std::size_t> around(indices.size());
  {
    Base_Vector<std::size_t> next(first.begin(), first.end() - 1);
    for (std::size_t corner = 0; corner < indices.size(); ++corner) {
      around[next[std::size_t(indices[corner])]++] = corner;
    }
  }
  constexpr std::size_t MaxGroups = 16;
  const double cosine = std::cos(std::clamp(creaseAngle, 0.0, M_PI));
  Base_Vector<double> normals;
  normals.reserve(points * 3);
  Base_Vector<std::int32_t> cornerNormal(indices.size(), -1);
  Base_Vector<std::size_t> seeds; // the triangle that opened each group of the current point
  Base_Vector<std::int32_t> groupOf;
  for (std::size_t p = 0; p < points; ++p) {
    const std::size_t begin = first[p];
    const std::size_t end = first[p + 1];
    seeds.clear();
    groupOf.assign(end - begin, -1);
    // Groups by angle to their seed triangle; a corner joins the first group it fits.
    for (std::size_t i = begin; i < end; ++i) {
      const double* n = &unit[3 * (around[i] / 3)];
      for (std::size_t g = 0; g < seeds.size(); ++g) {
        const double* s = &unit[3 * seeds[g]];
        if (n[0] * s[0] + n[1] * s[1] + n[2] * s[2] >= cosine) {
          groupOf[i - begin] = static_cast<std::int32_t>(g);
          break;
        }
      }
      if (groupOf[i - begin] < 0 && seeds.size() < MaxGroups) {
        groupOf[i - begin] = static_cast<std::int32_t>(seeds.size());
        seeds.push_back(around[i] / 3);
      }
    }
    const std::size_t base = normals.size() / 3;
    for (std::size_t g = 0; g < seeds.size(); ++g) {
      double sum[3] = {0, 0, 0};
      for (std::size_t i = begin; i < end; ++i) {
        if (groupOf[i - begin] == static_cast<std::int32_t>(g)) {
          for (int k = 0; k < 3; ++k) {
            sum[k] += area[3 * (around[i] / 3) + k];
          }
        }
      }
      const double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
      const double* fallback = &unit[3 * seeds[g]];
      for (int k = 0; k < 3; ++k) {
        normals.push_back(length > 0 && std::isfinite(length) ? sum[k] / length : fallback[k]);
      }
    }
    for (std::size_t i = begin; i < end; ++i) {
      if (groupOf[i - begin] >= 0) {
        cornerNormal[around[i]] = static_cast<std::int32_t>(base + std::size_t(groupOf[i - begin]));
      } else {
        const double* n = &unit[3 * (around[i] / 3)];
        cornerNormal[around[i]] = static_cast<std::int32_t>(normals.size() / 3);
        normals.insert(normals.end(), n, n + 3);
      }
    }
  }
  set.AddNormals(std::move(normals), std::move(cornerNormal));
}

// The crease angle of a tessellation in radians. Writers store it in degrees.
double CreaseAngle(double degrees)
{
  return std::isfinite(degrees) && degrees > 0 ? degrees * M_PI / 180.0 : 0.0;
}

// The points of a tessellation through the item's placement, then the scale.
Base_Vector<double> PlacedPoints(const double* xyz, std::size_t pointCount,
                                 const std::optional<ModelData_Transformation>& placement,
                                 const std::array<double, 3>& scale)
{
  Base_Vector<double> points;
  points.reserve(pointCount * 3);
  for (std::size_t k = 0; k < pointCount; ++k) {
    gp_XYZ p(xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]);
    if (placement) {
      p = placement->Transformed(p);
    }
    points.push_back(p.X() * scale[0]);
    points.push_back(p.Y() * scale[1]);
    points.push_back(p.Z() * scale[2]);
  }
  return points;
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

// The texture coordinates of a plain tessellation's corners, when the decoder found them all: a bad
// index leaves the whole mesh untextured, with one warning.
bool AddPlainTextureCoordinates(ModelData_IndexedTriangleSet& set, const PRCSchema_TESS_3D& tessellation,
                                PRCModelG_DecodedTriangles& triangles)
{
  if (triangles.corner_textures.empty()) {
    return false;
  }
  if (triangles.bad_texture_corners > 0) {
    Base_LogIfAccepted(3,
                       Base_UTF16String("PRC tessellation: " + std::to_string(triangles.bad_texture_corners) +
                                        " texture indices of a textured mesh name no coordinate of its " +
                                        std::to_string(tessellation.texture_coordinates.size() / 2) +
                                        "; the mesh is left untextured"),
                       Base_LoggerLocationInfo(__FILE__, "PRCModelG_PolyRepresentationProvider", __LINE__));
    return false;
  }
  // The entity, which others may share, keeps its list: the whole pairs are copied.
  const Base_Vector<double>& values = tessellation.texture_coordinates;
  set.AddTextureCoordinates(Base_Vector<double>(values.begin(), values.begin() + values.size() / 2 * 2),
                            std::move(triangles.corner_textures));
  return true;
}

// `faceColor` is the colour every corner takes when the tessellation has no point colours: the
// imposed style's, else the first triangle's style's.
void FeedCompressed(ModelData_IndexedTriangleSet& set, const PRCSchema_TESS_3D_Compressed& tess,
                    const std::optional<ModelData_Transformation>& placement, const std::array<double, 3>& scale,
                    const std::optional<ModelData_Color>& faceColor)
{
  const PRCRM_CompressedMesh& mesh = tess.mesh;
  if (mesh.triangles.empty()) {
    return;
  }
  const std::size_t pointCount = mesh.points.size() / 3;
  const Base_Vector<double> points = PlacedPoints(mesh.points.data(), pointCount, placement, scale);
  // The mesh's triangles stay with the entity, which others may share: they are copied.
  set.AddCoordinates(points.data(), pointCount, mesh.triangles.data(), mesh.triangles.size());

  if (tess.fields.must_recalculate_normals) {
    // The file asks for normals made from the triangles: smooth within its crease angle.
    AddComputedNormals(set, CreaseAngle(tess.fields.crease_angle));
  } else if (const std::size_t normalCount = mesh.normals.size() / 3;
             normalCount > 0 && mesh.corner_normals.size() == mesh.triangles.size()) {
    // Normals follow the points (the inverse transpose of the placement and scale), renormalised. A
    // normal that the data could not form (a degenerate triangle) is given as +Z.
    const NormalMap map(placement, scale);
    Base_Vector<double> normals;
    normals.reserve(normalCount * 3);
    for (std::size_t k = 0; k < normalCount; ++k) {
      double unit[3];
      if (!map.Map(&mesh.normals[3 * k], unit)) {
        unit[0] = 0;
        unit[1] = 0;
        unit[2] = 1;
      }
      normals.insert(normals.end(), unit, unit + 3);
    }
    set.AddNormals(normals.data(), normalCount, mesh.corner_normals.data(), mesh.corner_normals.size());
  }

  if (AddCompressedPointColors(set, tess)) {
    return;
  }
  if (faceColor) {
    set.AddColor(*faceColor);
  }
}

} // namespace

PRCModelG_PolyRepresentationProvider::PRCModelG_PolyRepresentationProvider(const std::array<double, 3>& scaleVector)
    : scale(scaleVector)
{
}

PRCModelG_PolyRepresentationProvider::~PRCModelG_PolyRepresentationProvider() = default;

const PRCSchema_GRAPH_Style*
PRCModelG_PolyRepresentationProvider::AppearanceStyle(const PRCSchema_GRAPH_Style* imposed,
                                                      const PRCSchema_GRAPH_Style* itemStyle,
                                                      const PRCSchema_GRAPH_Style* faceStyle) const
{
  if (imposed) {
    return imposed;
  }
  if (itemStyle) {
    // The item's style is the default for faces without one: when it gives an appearance, a first
    // face with a style of its own shows that style instead.
    if (faceStyle && PRCModelG_AppearanceOf(*itemStyle) && PRCModelG_AppearanceOf(*faceStyle)) {
      return faceStyle;
    }
    return itemStyle;
  }
  if (!faceStyle) {
    return PRCSchema_As<PRCSchema_GRAPH_Style>(inherited_style);
  }
  return nullptr;
}

ModelData_Texture PRCModelG_PolyRepresentationProvider::TextureOf(const PRCSchema_GRAPH_Style* imposed,
                                                                  const PRCSchema_GRAPH_Style* itemStyle,
                                                                  const PRCSchema_GRAPH_Style* faceStyle) const
{
  const PRCSchema_GRAPH_Style* style = textures ? AppearanceStyle(imposed, itemStyle, faceStyle) : nullptr;
  return style ? textures->TextureOf(*style) : ModelData_Texture();
}

std::optional<ModelData_Appearance>
PRCModelG_PolyRepresentationProvider::Appearance(const PRCSchema_GRAPH_Style* imposed,
                                                 const PRCSchema_GRAPH_Style* itemStyle,
                                                 const PRCSchema_GRAPH_Style* faceStyle) const
{
  const PRCSchema_GRAPH_Style* style = AppearanceStyle(imposed, itemStyle, faceStyle);
  return style ? PRCModelG_AppearanceOf(*style) : std::nullopt;
}

std::optional<ModelData_Appearance> PRCModelG_PolyRepresentationProvider::ItemAppearance() const
{
  if (myItemAppearanceKept) {
    return myItemAppearance;
  }
  const auto* imposed = PRCSchema_As<PRCSchema_GRAPH_Style>(imposed_style);
  const auto* itemStyle = PRCSchema_As<PRCSchema_GRAPH_Style>(style);
  const PRCSchema_GRAPH_Style* faceStyle = nullptr;
  if (const auto* tess = PRCSchema_As<PRCSchema_TESS_3D>(tessellation)) {
    faceStyle = FirstFaceStyle(*tess);
  } else if (const auto* compressed = PRCSchema_As<PRCSchema_TESS_3D_Compressed>(compressed_tessellation)) {
    faceStyle = PRCSchema_As<PRCSchema_GRAPH_Style>(compressed->first_style);
  }
  return Appearance(imposed, itemStyle, faceStyle);
}

PRCModelG_PolyRepresentationProvider::MeshKind PRCModelG_PolyRepresentationProvider::Kind() const
{
  if (myPrepared) {
    return myPreparedKind;
  }
  // The branches of Build, in its order.
  if (MeshesExact() || PRCSchema_As<PRCSchema_TESS_3D>(tessellation) ||
      PRCSchema_As<PRCSchema_TESS_3D_Compressed>(compressed_tessellation)) {
    return MeshKind::Triangles;
  }
  if (PRCSchema_As<PRCSchema_TESS_3D_Wire>(wire_tessellation)) {
    return MeshKind::Polylines;
  }
  return PRCSchema_As<PRCSchema_RI_PointSet>(point_set) ? MeshKind::Points : MeshKind::None;
}

std::optional<ModelData_PolyVertexSet> PRCModelG_PolyRepresentationProvider::Build()
{
  if (MeshesExact()) {
    ModelData_IndexedTriangleSet set;
    exact->Mesh(set);
    // An item whose body gave not every face shows its own tessellation instead (the mesh pass knows).
    if (!exact->FallsBack()) {
      exact.reset();
      // Meshed faces carry no styles of their own: the imposed style, the item's or the one above.
      if (const std::optional<ModelData_Appearance> appearance =
              Appearance(PRCSchema_As<PRCSchema_GRAPH_Style>(imposed_style), PRCSchema_As<PRCSchema_GRAPH_Style>(style),
                         nullptr)) {
        set.SetAppearance(*appearance);
      }
      ModelData_TurnShellOutward(set);
      return Named(set);
    }
    exact.reset();
  }
  if (const auto* tess = PRCSchema_As<PRCSchema_TESS_3D>(tessellation)) {
    ModelData_IndexedTriangleSet set;
    const auto* imposed = PRCSchema_As<PRCSchema_GRAPH_Style>(imposed_style);
    const auto* itemStyle = PRCSchema_As<PRCSchema_GRAPH_Style>(style);
    const PRCSchema_GRAPH_Style* faceStyle = FirstFaceStyle(*tess);
    const auto* content = PRCSchema_As<PRCSchema_ContentBaseTessData>(tess->content);
    std::optional<ModelData_Appearance> appearance = Appearance(imposed, itemStyle, faceStyle);
    if (!tess->triangulated_indexes.empty() && content) {
      // A partial point at the end of the coordinates is dropped.
      const std::size_t pointCount = content->coordinates.size() / 3;
      PRCModelG_DecodedTriangles triangles = PRCModelG_DecodeTriangles(*tess, pointCount);
      const std::size_t corners = triangles.indices.size();
      set.AddCoordinates(PlacedPoints(content->coordinates.data(), pointCount, placement, scale),
                         std::move(triangles.indices));
      if (tess->must_recalculate_normals) {
        AddComputedNormals(set, CreaseAngle(tess->crease_angle));
      } else if (!triangles.corner_normals.empty() &&
                 !AddStoredNormals(set, *tess, triangles.corner_normals, NormalMap(placement, scale))) {
        // Stored normals that cannot all be used: better computed ones than none on some corners.
        AddComputedNormals(set, CreaseAngle(tess->crease_angle));
      }

      const std::optional<ModelData_Color> faceColor =
          imposed ? PRCModelG_ColorOfStyle(*imposed)
                  : (faceStyle ? PRCModelG_ColorOfStyle(*faceStyle) : std::optional<ModelData_Color>());
      if (!triangles.corner_colors.empty()) {
        AddVertexColors(set, triangles.corner_colors, faceColor.value_or(ModelData_Color(1.0f, 1.0f, 1.0f, 1.0f)));
      } else if (faceColor && corners > 0) {
        set.AddColor(*faceColor);
      }
      if (appearance && !triangles.corner_textures.empty()) {
        if (const ModelData_Texture texture = TextureOf(imposed, itemStyle, faceStyle);
            !texture.IsNull() && AddPlainTextureCoordinates(set, *tess, triangles)) {
          appearance->SetTexture(texture);
        }
      }
    }
    if (appearance) {
      set.SetAppearance(*appearance);
    }
    ModelData_TurnShellOutward(set);
    return Named(set);
  } else if (const auto* compressed = PRCSchema_As<PRCSchema_TESS_3D_Compressed>(compressed_tessellation)) {
    // The colour rules of plain tessellations, with the first triangle's style as the first face's.
    ModelData_IndexedTriangleSet set;
    const auto* imposed = PRCSchema_As<PRCSchema_GRAPH_Style>(imposed_style);
    const auto* itemStyle = PRCSchema_As<PRCSchema_GRAPH_Style>(style);
    const auto* faceStyle = PRCSchema_As<PRCSchema_GRAPH_Style>(compressed->first_style);
    const std::optional<ModelData_Color> faceColor =
        imposed ? PRCModelG_ColorOfStyle(*imposed)
                : (faceStyle ? PRCModelG_ColorOfStyle(*faceStyle) : std::optional<ModelData_Color>());
    FeedCompressed(set, *compressed, placement, scale, faceColor);
    std::optional<ModelData_Appearance> appearance = Appearance(imposed, itemStyle, faceStyle);
    PRCModelG_CornerTextureCoordinates coordinates;
    if (appearance && textures && !set.IsEmpty() && PRCModelG_CompressedTextureCoordinates(*compressed, coordinates)) {
      if (const ModelData_Texture texture = TextureOf(imposed, itemStyle, faceStyle); !texture.IsNull()) {
        set.AddTextureCoordinates(std::move(coordinates.pairs), std::move(coordinates.corners));
        appearance->SetTexture(texture);
      }
    }
    if (appearance) {
      set.SetAppearance(*appearance);
    }
    ModelData_TurnShellOutward(set);
    return Named(set);
  } else if (const auto* wire = PRCSchema_As<PRCSchema_TESS_3D_Wire>(wire_tessellation)) {
    // Lines have no faces: the imposed style, the item's or the one above; vertex colours are kept.
    ModelData_PolylineSet set = PRCModelG_PolylinesOf(*wire, placement, scale);
    if (const std::optional<ModelData_Appearance> appearance = Appearance(
            PRCSchema_As<PRCSchema_GRAPH_Style>(imposed_style), PRCSchema_As<PRCSchema_GRAPH_Style>(style), nullptr)) {
      set.SetAppearance(*appearance);
    }
    return Named(set);
  } else if (const auto* points = PRCSchema_As<PRCSchema_RI_PointSet>(point_set)) {
    ModelData_PointSet set = PRCModelG_PointsOf(*points, placement, scale);
    if (const std::optional<ModelData_Appearance> appearance = Appearance(
            PRCSchema_As<PRCSchema_GRAPH_Style>(imposed_style), PRCSchema_As<PRCSchema_GRAPH_Style>(style), nullptr)) {
      set.SetAppearance(*appearance);
    }
    return Named(set);
  }
  return std::nullopt;
}

void PRCModelG_PolyRepresentationProvider::Prepare()
{
  if (myPrepared || MeshesExact()) {
    return;
  }
  const MeshKind kind = Kind();
  if (exact) {
    myItemAppearance = ItemAppearance();
    myItemAppearanceKept = true;
  }
  try {
    myPreparedSet = Build();
  } catch (...) {
    myPreparedError = std::current_exception();
  }
  myPreparedKind = kind;
  myPrepared = true;
  // What the set was built from is no longer needed.
  tessellation.reset();
  compressed_tessellation.reset();
  wire_tessellation.reset();
  point_set.reset();
}

void PRCModelG_PolyRepresentationProvider::FeedMeshes(ModelData_PolyRepresentation& representation,
                                                      const Base_ProgressStatus& status)
{
  std::optional<ModelData_PolyVertexSet> set;
  if (myPrepared) {
    myPrepared = false;
    if (myPreparedError) {
      std::rethrow_exception(std::exchange(myPreparedError, nullptr));
    }
    set = std::move(myPreparedSet);
  } else {
    set = Build();
  }
  if (set) {
    representation.Add(*set);
  }
  Base_ProgressStatus feedStatus = status;
  Base_ProgressScope scope(feedStatus, 1);
}

ModelData_PolyVertexSet PRCModelG_PolyRepresentationProvider::Named(ModelData_PolyVertexSet& set) const
{
  if (!name.empty()) {
    set.SetName(PRCModelG_HostString(name));
  }
  set.SetConstruction(construction);
  return set;
}

} // namespace quarn::internal
