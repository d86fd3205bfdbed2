/*
 * Keeps polylines in flat arrays: coordinates in threes, one list of point indices, and for each
 * polyline the position where its run in that list ends. The adding methods check sizes, pointers
 * and indices before they append, and undo a partial append when a later step raises, so the
 * arrays keep agreeing with each other. AddPolyline needs its points stored first, while
 * AddPolylineOfPoints stores both. The reading methods work out counts and ranges from the array
 * sizes alone.
 */
#include <ModelData_PolylineSet.hxx>

#include <Base_Exception.hxx>

#include <algorithm>
#include <limits>
#include <new>
#include <string>

IMPLEMENT_STANDARD_RTTIEXT(quarn::ModelData_PolylineSetImpl, quarn::ModelData_PolyVertexSetImpl)

namespace quarn {
namespace {

[[noreturn]] void Fail(const std::string& text)
{
  throw Base_Exception(Base_UTF16String("ModelData_PolylineSet: " + text));
}

// Whether `base` points and `count` more can all be addressed by 32-bit indices; raises otherwise.
void CheckAddressable(std::size_t base, std::size_t count)
{
  constexpr auto limit = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
  // The last new index is base + count - 1; comparing count - 1 with limit - base tests it without
  // overflow. From base 2147483647 one point still fits, two raise.
  if (count > 0 && (base > limit || count - 1 > limit - base)) {
    Fail("more points than 32-bit indices can address");
  }
  // Three doubles a point must be expressible as a byte size, or the pointCount * 3 in AddPoints
  // could wrap round.
  if (count > (std::numeric_limits<std::size_t>::max() / sizeof(double)) / 3) {
    throw std::bad_alloc();
  }
}

} // namespace

ModelData_PolylineSetImpl::~ModelData_PolylineSetImpl() = default;

ModelData_PolylineSet::ModelData_PolylineSet() : ModelData_PolyVertexSet(new ModelData_PolylineSetImpl()) {}

ModelData_PolylineSet::ModelData_PolylineSet(const ModelData_PolyVertexSet& set)
    : ModelData_PolyVertexSet(Handle(ModelData_PolylineSetImpl)::DownCast(set.Impl()))
{
}

ModelData_PolylineSetImpl& ModelData_PolylineSet::Data() const
{
  // The unchecked cast holds because the constructors leave either a polyline impl or null in the
  // handle, and CheckedImpl raises on null.
  return static_cast<ModelData_PolylineSetImpl&>(CheckedImpl());
}

std::size_t ModelData_PolylineSet::AddPoints(const double* coordinates, std::size_t pointCount)
{
  auto& data = Data();
  if (pointCount != 0 && !coordinates) {
    Fail("null buffer with a count of " + std::to_string(pointCount));
  }
  // Taken before the insertion, so it is the index of the first new point: 6 doubles stored give
  // 2.
  const std::size_t base = data.coordinates.size() / 3;
  CheckAddressable(base, pointCount);
  data.coordinates.insert(data.coordinates.end(), coordinates, coordinates + pointCount * 3);
  return base;
}

std::size_t ModelData_PolylineSet::AddPoints(Base_Vector<double>&& coordinates)
{
  auto& data = Data();
  if (coordinates.size() % 3 != 0) {
    Fail("coordinate count " + std::to_string(coordinates.size()) + " is not a multiple of 3");
  }
  // With points already held the new ones have to be copied behind them; the caller's vector is
  // cleared only once that has succeeded.
  if (!data.coordinates.empty()) {
    const std::size_t base = AddPoints(coordinates.data(), coordinates.size() / 3);
    coordinates.clear();
    return base;
  }
  // Checked before the move, so that a raise leaves the caller's vector as it was.
  CheckAddressable(0, coordinates.size() / 3);
  data.coordinates = std::move(coordinates);
  coordinates.clear();
  return 0;
}

bool ModelData_PolylineSet::AddPolyline(const std::int32_t* indices, std::size_t count)
{
  auto& data = Data();
  // Tested before the pointer, so a null buffer with a count of 0 or 1 gives false instead of
  // raising.
  if (count < 2) {
    return false;
  }
  if (!indices) {
    Fail("null buffer with a count of " + std::to_string(count));
  }
  const std::size_t points = data.coordinates.size() / 3;
  // The whole run is checked before any of it is stored; a bad index at the end must not leave the
  // earlier ones behind.
  for (std::size_t i = 0; i < count; ++i) {
    if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= points) {
      Fail("point index " + std::to_string(indices[i]) + " at position " + std::to_string(i) + " is outside 0.." +
           std::to_string(points) + "-1");
    }
  }
  const std::size_t start = data.indices.size();
  data.indices.insert(data.indices.end(), indices, indices + count);
  // Indices without an end entry would become the start of the next polyline, as a run begins
  // where the previous one ended. They are cut off again if the entry cannot be stored.
  try {
    data.ends.push_back(data.indices.size());
  } catch (...) {
    data.indices.resize(start);
    throw;
  }
  return true;
}

bool ModelData_PolylineSet::AddPolylineOfPoints(const double* coordinates, std::size_t pointCount)
{
  auto& data = Data();
  if (pointCount < 2) {
    return false;
  }
  // Counts doubles, not points, so the rollback can pass it to resize as it stands.
  const std::size_t pointsBefore = data.coordinates.size();
  const std::size_t indicesBefore = data.indices.size();
  const std::size_t base = AddPoints(coordinates, pointCount);
  try {
    data.indices.resize(indicesBefore + pointCount);
    for (std::size_t i = 0; i < pointCount; ++i) {
      // The narrowing is in range because AddPoints has checked the last index. With 4 points
      // held, 3 new ones get indices 4, 5 and 6.
      data.indices[indicesBefore + i] = static_cast<std::int32_t>(base + i);
    }
    data.ends.push_back(data.indices.size());
  } catch (...) {
    data.coordinates.resize(pointsBefore);
    data.indices.resize(indicesBefore);
    throw;
  }
  return true;
}

void ModelData_PolylineSet::AddColors(const ModelData_Color* colors, std::size_t count)
{
  auto& data = Data();
  const std::size_t points = data.coordinates.size() / 3;
  // The comparison keeps the unsigned subtraction from wrapping. With 5 points, 3 of them
  // coloured, and a count of 4, only 2 colours are taken.
  const std::size_t used = points > data.colors.size() ? std::min(count, points - data.colors.size()) : 0;
  if (used != 0 && !colors) {
    Fail("null buffer with a count of " + std::to_string(count));
  }
  data.colors.insert(data.colors.end(), colors, colors + used);
}

std::size_t ModelData_PolylineSet::NumberOfPoints() const
{
  return Data().coordinates.size() / 3;
}

std::size_t ModelData_PolylineSet::NumberOfPolylines() const
{
  return Data().ends.size();
}

std::size_t ModelData_PolylineSet::NumberOfVertices() const
{
  return Data().indices.size();
}

std::size_t ModelData_PolylineSet::NumberOfSegments() const
{
  const auto& data = Data();
  // Runs of 4 and 3 vertices give 7 - 2 = 5 segments. It cannot go below zero, since a stored run
  // has at least two vertices.
  return data.indices.size() - data.ends.size();
}

gp_XYZ ModelData_PolylineSet::Point(std::size_t index) const
{
  const auto& c = Data().coordinates;
  if (index >= c.size() / 3) {
    Fail("no point " + std::to_string(index));
  }
  return gp_XYZ(c[index * 3], c[index * 3 + 1], c[index * 3 + 2]);
}

void ModelData_PolylineSet::Polyline(std::size_t polyline, std::size_t& first, std::size_t& count) const
{
  const auto& ends = Data().ends;
  if (polyline >= ends.size()) {
    Fail("no polyline " + std::to_string(polyline));
  }
  // With ends 4 and 7, polyline 1 starts at 4 and has 3 vertices.
  first = polyline == 0 ? 0 : ends[polyline - 1];
  count = ends[polyline] - first;
}

const Base_Vector<double>& ModelData_PolylineSet::Coordinates() const
{
  return Data().coordinates;
}

const Base_Vector<std::int32_t>& ModelData_PolylineSet::Indices() const
{
  return Data().indices;
}

const Base_Vector<std::size_t>& ModelData_PolylineSet::PolylineEnds() const
{
  return Data().ends;
}

bool ModelData_PolylineSet::HasColors() const
{
  return !Data().colors.empty();
}

const Base_Vector<ModelData_Color>& ModelData_PolylineSet::Colors() const
{
  return Data().colors;
}

bool ModelData_PolylineSet::PointColor(std::size_t point, ModelData_Color& color) const
{
  const auto& colors = Data().colors;
  // Covers both a point without a colour and an index past the points; `color` is then left
  // untouched.
  if (point >= colors.size()) {
    return false;
  }
  color = colors[point];
  return true;
}

} // namespace quarn
