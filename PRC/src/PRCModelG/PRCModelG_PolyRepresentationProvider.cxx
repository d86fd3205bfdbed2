/*
 * Fills a representation with at most one triangle set, taken from whichever source the part
 * carries. Exact geometry is used when it is preferred or when there is no tessellation of either
 * kind; otherwise a plain tessellation is decoded, and failing that a compressed one yields an
 * empty set. For a plain tessellation the points are placed and scaled first, then the decoder
 * turns the index list into triangle corners, and colours come last because they are indexed per
 * corner.
 */
#include <PRCModelG_PolyRepresentationProvider.hxx>

#include <ModelData_IndexedTriangleSet.hxx>
#include <PRCModelG_Appearance.hxx>
#include <PRCModelG_ExactGeometry.hxx>
#include <PRCModelG_TriangleDecoder.hxx>
#include <PRCSchema_ContentBaseTessData.hxx>
#include <PRCSchema_GRAPH_Style.hxx>
#include <PRCSchema_TESS_3D.hxx>
#include <PRCSchema_TESS_Face.hxx>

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

// Divides each channel by 255, so 255 becomes 1.0 and 51 becomes 0.2. The cell must not be
// negative: -1 marks a corner without colour, not a packed value.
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
    // The current palette size is the right index only for a new cell; emplace leaves a known
    // cell's index alone. Cells A, A, -1, A give indices 0, 0, 1, 0 and two colours, the second
    // being the fallback.
    const auto [entry, added] = palette.emplace(cell, static_cast<std::int32_t>(colors.size()));
    if (added) {
      colors.push_back(cell < 0 ? fallback : CellColor(cell));
    }
    indices.push_back(entry->second);
  }
  set.AddColors(colors.data(), colors.size(), indices.data(), indices.size());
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
  if (exact && (prefer_exact || (!tessellation && !compressed_tessellation))) {
    ModelData_IndexedTriangleSet set;
    exact->Mesh(set);
    // Exact geometry is meshed once: after this reset, a later call can only use a tessellation.
    exact.reset();
    if (const auto* itemStyle = PRCSchema_As<PRCSchema_GRAPH_Style>(style)) {
      set.SetAppearance(PRCModelG_AppearanceOf(*itemStyle));
    }
    representation.Add(set);
  } else if (const auto* tess = PRCSchema_As<PRCSchema_TESS_3D>(tessellation)) {
    ModelData_IndexedTriangleSet set;
    const auto* content = PRCSchema_As<PRCSchema_ContentBaseTessData>(tess->content);
    // Without indices or coordinates the set stays empty, but it still gets its appearance and is
    // added.
    if (!tess->triangulated_indexes.empty() && content) {
      // A partial point at the end of the coordinates is dropped.
      const std::size_t pointCount = content->coordinates.size() / 3;
      Base_Vector<double> points(pointCount * 3);
      for (std::size_t k = 0; k < pointCount; ++k) {
        gp_XYZ p(content->coordinates[3 * k], content->coordinates[3 * k + 1], content->coordinates[3 * k + 2]);
        // Placement comes before scale, so its translation is scaled too: x = 1 moved by 2 at
        // scale 10 gives 30, not 12.
        if (placement) {
          p = placement->Transformed(p);
        }
        points[3 * k] = p.X() * scale[0];
        points[3 * k + 1] = p.Y() * scale[1];
        points[3 * k + 2] = p.Z() * scale[2];
      }
      // The decoder drops triangles with a corner at or past pointCount, so the indices it returns
      // stay within `points`.
      const PRCModelG_DecodedTriangles triangles = PRCModelG_DecodeTriangles(*tess, pointCount);
      set.AddCoordinates(points.data(), pointCount, triangles.indices.data(), triangles.indices.size());

      const std::optional<ModelData_Color> faceColor = FirstFaceColor(*tess);
      // Corner colours are either empty or exactly one per index, which lets both lists be passed
      // side by side.
      if (!triangles.corner_colors.empty()) {
        AddVertexColors(set, triangles.corner_colors, faceColor.value_or(ModelData_Color(1.0f, 1.0f, 1.0f, 1.0f)));
      } else if (faceColor && !triangles.indices.empty()) {
        // One shared colour still needs an index per corner, all of them 0.
        const Base_Vector<std::int32_t> zeros(triangles.indices.size(), 0);
        set.AddColors(&*faceColor, 1, zeros.data(), zeros.size());
      }
    }
    if (const auto* itemStyle = PRCSchema_As<PRCSchema_GRAPH_Style>(style)) {
      set.SetAppearance(PRCModelG_AppearanceOf(*itemStyle));
    }
    representation.Add(set);
  } else if (compressed_tessellation) {
    representation.Add(ModelData_IndexedTriangleSet());
  }
  Base_ProgressStatus feedStatus = status;
  Base_ProgressScope scope(feedStatus, 1);
}

} // namespace quarn::internal
