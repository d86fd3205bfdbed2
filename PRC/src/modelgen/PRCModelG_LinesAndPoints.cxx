/*
 * Turns stored wire tessellations and point-set items into the host's polyline and point sets, and
 * reads item names. Wires are split into runs of the index list and resolved to point numbers.
 * Uncoloured wires then refer to one shared point list, while coloured wires get copied points and
 * a colour for each vertex. The resolved wires and the raw runs stay parallel, entry by entry,
 * because the colour cursor advances by stored counts.
 */
#include <PRCModelG_LinesAndPoints.hxx>

#include <Base_UTF16String.hxx>
#include <PRCSchema_ContentBaseTessData.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>
#include <PRCSchema_RI_PointSet.hxx>
#include <PRCSchema_ROOT_PRCBaseWithGraphics.hxx>
#include <PRCSchema_RepresentationItemContent.hxx>
#include <PRCSchema_TESS_3D_Wire.hxx>
#include <PRCSchema_Vector3D.hxx>

#include <algorithm>
#include <string_view>

namespace quarn::internal {

namespace {

// The scale multiplies the transformed point, so the placement's translation is scaled too.
void AppendPlaced(Base_Vector<double>& points, double x, double y, double z,
                  const std::optional<ModelData_Transformation>& placement, const std::array<double, 3>& scale)
{
  gp_XYZ p(x, y, z);
  if (placement) {
    p = placement->Transformed(p);
  }
  points.push_back(p.X() * scale[0]);
  points.push_back(p.Y() * scale[1]);
  points.push_back(p.Z() * scale[2]);
}

// A channel of 255 becomes 1. Alpha is read only when `isRgba` is set; otherwise the colour is
// opaque.
ModelData_Color CellColor(PRCSchema_ColorCell cell, bool isRgba)
{
  return ModelData_Color(PRCSchema_CellRed(cell) / 255.0f, PRCSchema_CellGreen(cell) / 255.0f,
                         PRCSchema_CellBlue(cell) / 255.0f, isRgba ? PRCSchema_CellAlpha(cell) / 255.0f : 1.0f);
}

// One wire as it is stored: where its point indices start in the wire indices, and how many there are.
struct WireRun {
  std::size_t first = 0;
  std::size_t count = 0;
};

// The wires of the index list; a count running past its end ends the list.
Base_Vector<WireRun> WireRuns(const Base_Vector<std::int32_t>& indexes)
{
  Base_Vector<WireRun> runs;
  for (std::size_t at = 0; at < indexes.size();) {
    const std::uint32_t count = static_cast<std::uint32_t>(indexes[at]) & ~PRCSchema_TESS_3D_Wire::WireFlagsMask;
    ++at;
    // Comparing with what remains avoids an overflowing sum. For 3, 0, 3, 6, 5, 0 the first run is
    // {1, 3}; the next count, 5, has one index left, so the list ends there.
    if (count > indexes.size() - at) {
      break;
    }
    runs.push_back({at, count});
    at += count;
  }
  return runs;
}

} // namespace

ModelData_PolylineSet PRCModelG_PolylinesOf(const PRCSchema_TESS_3D_Wire& wire,
                                            const std::optional<ModelData_Transformation>& placement,
                                            const std::array<double, 3>& scale)
{
  ModelData_PolylineSet set;
  const auto* content = PRCSchema_As<PRCSchema_ContentBaseTessData>(wire.content);
  if (!content) {
    return set;
  }
  const Base_Vector<double>& xyz = content->coordinates;
  const std::size_t pointCount = xyz.size() / 3; // a partial point at the end is dropped
  const bool colored = wire.has_vertex_colors && !wire.vertex_colors.empty();

  // Each wire as point numbers; a wire that names a point outside the coordinates is left out.
  Base_Vector<Base_Vector<std::int32_t>> wires;
  if (wire.wire_indexes.empty()) {
    Base_Vector<std::int32_t> all(pointCount);
    for (std::size_t k = 0; k < pointCount; ++k) {
      all[k] = static_cast<std::int32_t>(k);
    }
    wires.push_back(std::move(all));
  } else {
    for (const WireRun& run : WireRuns(wire.wire_indexes)) {
      Base_Vector<std::int32_t> points;
      points.reserve(run.count);
      for (std::size_t k = 0; k < run.count; ++k) {
        const std::int32_t index = wire.wire_indexes[run.first + k];
        // The sign is tested before the cast, which would turn a negative index into a huge one.
        // Index 6 is point 2.
        if (index < 0 || static_cast<std::size_t>(index) / 3 >= pointCount) {
          points.clear();
          break;
        }
        points.push_back(index / 3);
      }
      wires.push_back(std::move(points)); // an empty entry keeps the colours of the wires after it in step
    }
  }

  // Points outside every wire are added too, so that the point numbers in `wires` stay valid as
  // indices into the set.
  if (!colored) {
    Base_Vector<double> points;
    points.reserve(pointCount * 3);
    for (std::size_t k = 0; k < pointCount; ++k) {
      AppendPlaced(points, xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2], placement, scale);
    }
    set.AddPoints(std::move(points));
    for (const Base_Vector<std::int32_t>& vertices : wires) {
      set.AddPolyline(vertices.data(), vertices.size());
    }
    return set;
  }

  // Colours run over the wires as stored (a left-out wire still takes its share), one per vertex or one per
  // segment.
  const Base_Vector<PRCSchema_ColorCell>& cells = wire.vertex_colors;
  const bool perSegment = wire.vertex_color_flag_2;
  // Must yield one run per entry of `wires`, in the same order, as the loop below pairs them by
  // position.
  const Base_Vector<WireRun> runs =
      wire.wire_indexes.empty() ? Base_Vector<WireRun>{{0, pointCount}} : WireRuns(wire.wire_indexes);
  std::size_t cell = 0;
  for (std::size_t w = 0; w < wires.size() && w < runs.size(); ++w) {
    const Base_Vector<std::int32_t>& vertices = wires[w];
    const std::size_t stored = runs[w].count;
    // A wire of four stored vertices uses four colours, or three when they are per segment. Stored
    // counts of 0 and 1 have no segment.
    const std::size_t share = perSegment ? (stored > 0 ? stored - 1 : 0) : stored;
    if (vertices.size() >= 2) {
      Base_Vector<double> points;
      points.reserve(vertices.size() * 3);
      Base_Vector<ModelData_Color> colors;
      colors.reserve(vertices.size());
      for (std::size_t k = 0; k < vertices.size(); ++k) {
        const auto p = static_cast<std::size_t>(vertices[k]);
        AppendPlaced(points, xyz[3 * p], xyz[3 * p + 1], xyz[3 * p + 2], placement, scale);
        // At least two vertices are left here, so `share` is at least 1 and `share - 1` cannot
        // wrap. Four vertices coloured per segment take cells 0, 1, 2 and 2.
        const std::size_t own = perSegment ? std::min(k, share - 1) : k;
        const std::size_t at = cell + own;
        // Vertices past the end of the colour list become white, which keeps the colours equal in
        // number to the points.
        colors.push_back(at < cells.size() ? CellColor(cells[at], wire.is_rgba) : ModelData_Color(1, 1, 1, 1));
      }
      set.AddPolylineOfPoints(points.data(), vertices.size());
      set.AddColors(colors.data(), colors.size());
    }
    // Advances for skipped wires as well; otherwise later wires would take their colours.
    cell += share;
  }
  return set;
}

ModelData_PointSet PRCModelG_PointsOf(const PRCSchema_RI_PointSet& item,
                                      const std::optional<ModelData_Transformation>& placement,
                                      const std::array<double, 3>& scale)
{
  ModelData_PointSet set;
  Base_Vector<double> points;
  points.reserve(item.points.size() * 3);
  for (const PRCSchema_Handle& handle : item.points) {
    if (const auto* point = PRCSchema_As<PRCSchema_Vector3D>(handle)) {
      AppendPlaced(points, point->x, point->y, point->z, placement, scale);
    }
  }
  set.AddPoints(std::move(points));
  return set;
}

// Returns a reference into the content block, valid as long as that block is, or to a static empty
// string when a link of the chain is missing or of another type.
const Base_String& PRCModelG_ItemName(const PRCSchema_Handle& content)
{
  static const Base_String none;
  const auto* block = PRCSchema_As<PRCSchema_RepresentationItemContent>(content);
  const auto* graphics = block ? PRCSchema_As<PRCSchema_ROOT_PRCBaseWithGraphics>(block->base) : nullptr;
  const auto* base = graphics ? PRCSchema_As<PRCSchema_ContentPRCRefBase>(graphics->content) : nullptr;
  return base ? base->name : none;
}

TCollection_ExtendedString PRCModelG_HostString(const Base_String& text)
{
  // The host's strings end at a NUL, as a name read from a file may not.
  const Base_UTF16String converted(std::string_view(text.data(), text.size()));
  return TCollection_ExtendedString(converted.Data().c_str());
}

} // namespace quarn::internal
