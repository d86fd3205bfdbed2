/*
 * Stores triangles as a flat point list plus three point indices per triangle, with optional
 * colours, normals and texture coordinates held as palettes indexed per corner. Each added batch
 * numbers its values from 0; the indices are checked against that batch, then shifted past the
 * values already stored. Points and triangles come first, since corner values only go to corners
 * that exist, filled in order from the first one without a value. The moving overloads take over
 * the buffers when the target lists are empty and otherwise copy through the pointer overloads.
 */
#include <ModelData_IndexedTriangleSet.hxx>

#include <Base_Exception.hxx>

#include <algorithm>
#include <limits>
#include <new>
#include <string>

IMPLEMENT_STANDARD_RTTIEXT(quarn::ModelData_IndexedTriangleSetImpl, quarn::ModelData_PolyVertexSetImpl)

namespace quarn {
namespace {

[[noreturn]] void Fail(const std::string& text)
{
  throw Base_Exception(Base_UTF16String("ModelData_IndexedTriangleSet: " + text));
}

// Checks every index against `limit` before anything is stored, so that a refused call changes nothing.
// The first pass only finds whether some index is out, branch-free (a loop the compiler vectorises): the
// sign bit of the OR of every index, and of a mask for each above the last one allowed. The error names
// the first index out, found by the second pass.
void CheckIndices(const std::int32_t* indices, std::size_t count, std::size_t limit, const char* what)
{
  if (count == 0) {
    return;
  }
  // With a limit of 0, `limit - 1` would wrap round; every index is then out, so the second pass
  // reports the first one.
  if (limit > 0) {
    // Capped at the largest int32, since no index can exceed it and a larger limit would not
    // survive the cast.
    const auto last = static_cast<std::int32_t>(
        std::min(limit - 1, static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())));
    std::uint32_t out = 0;
    for (std::size_t i = 0; i < count; ++i) {
      // With a limit of 5, last is 4: index 7 sets the top bit through the mask, and -1 has it set
      // already.
      out |= static_cast<std::uint32_t>(indices[i]) | (indices[i] > last ? 0x80000000u : 0u);
    }
    if ((out & 0x80000000u) == 0) {
      return;
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= limit) {
      Fail(std::string(what) + " index " + std::to_string(indices[i]) + " at position " + std::to_string(i) +
           " is outside 0.." + std::to_string(limit) + "-1");
    }
  }
}

// Adds `base` to `count` checked indices in place; base + index fits in an int32 (the callers check it).
void ShiftIndices(std::int32_t* indices, std::size_t count, std::size_t base)
{
  if (base == 0) {
    return;
  }
  const auto shift = static_cast<std::uint32_t>(base);
  for (std::size_t i = 0; i < count; ++i) {
    indices[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(indices[i]) + shift);
  }
}

// CheckIndices for lists where -1 names no value.
void CheckOptionalIndices(const std::int32_t* indices, std::size_t count, std::size_t limit, const char* what)
{
  for (std::size_t i = 0; i < count; ++i) {
    // The sign is tested before the cast, because -1 turned into a size_t would be huge and look
    // out of range.
    if (indices[i] < -1 || (indices[i] >= 0 && static_cast<std::size_t>(indices[i]) >= limit)) {
      Fail(std::string(what) + " index " + std::to_string(indices[i]) + " at position " + std::to_string(i) +
           " is outside -1.." + std::to_string(limit) + "-1");
    }
  }
}

// ShiftIndices for lists where -1 names no value, which stays -1.
void ShiftOptionalIndices(std::int32_t* indices, std::size_t count, std::size_t base)
{
  if (base == 0) {
    return;
  }
  const auto shift = static_cast<std::uint32_t>(base);
  for (std::size_t i = 0; i < count; ++i) {
    // With a base of 10, the list 0, -1, 2 becomes 10, -1, 12.
    if (indices[i] >= 0) {
      indices[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(indices[i]) + shift);
    }
  }
}

// Appends a palette of `count` values (`width` each) and its indices to the corners that have none yet,
// the shared rule of corner colours, normals and texture coordinates (`optional`: -1 names none).
template <class Value>
void AppendCornerValues(Base_Vector<Value>& palette, Base_Vector<std::int32_t>& cornerIndices, std::size_t corners,
                        const Value* values, std::size_t count, std::size_t width, const std::int32_t* indices,
                        std::size_t indexCount, const char* what, bool optional = false)
{
  if ((count != 0 && !values) || (indexCount != 0 && !indices)) {
    Fail("null buffer with a count of " + std::to_string(count != 0 && !values ? count : indexCount));
  }
  // Corners are filled in order, so the length of the index list is also the first corner without
  // a value.
  const std::size_t start = cornerIndices.size();
  // With 6 corners of which 3 have values, a call with 5 indices uses 3 and ignores the other 2.
  // Once all corners are filled none is used, though the values still join the palette.
  const std::size_t used = corners > start ? std::min(indexCount, corners - start) : 0;
  if (optional) {
    // Only the indices that will be stored are checked; surplus ones may hold anything.
    CheckOptionalIndices(indices, used, count, what);
  } else {
    CheckIndices(indices, used, count, what);
  }
  const std::size_t base = palette.size() / width;
  // base + count - 1 is the highest index the shifted batch can hold. A count of 0 is let through
  // first, as the subtraction could wrap.
  if (count > 0 && base + count - 1 > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    Fail(std::string("more ") + what + " values than 32-bit indices can address");
  }
  // Keeps count * width, and its size in bytes, from overflowing in the insert below.
  if (count > (std::numeric_limits<std::size_t>::max() / sizeof(Value)) / width) {
    throw std::bad_alloc();
  }
  const std::size_t paletteSize = palette.size();
  palette.insert(palette.end(), values, values + count * width);
  try {
    cornerIndices.insert(cornerIndices.end(), indices, indices + used);
  } catch (...) {
    // Drops the values just added, so that a failed allocation leaves palette and indices as they
    // were.
    palette.resize(paletteSize);
    throw;
  }
  // Shifting comes last because it cannot throw: with 4 values already in the palette, index 2 of
  // this batch becomes 6.
  if (optional) {
    ShiftOptionalIndices(cornerIndices.data() + start, used, base);
  } else {
    ShiftIndices(cornerIndices.data() + start, used, base);
  }
}

// Whether `values` holds whole groups of `width`; raises Base_Exception otherwise.
void CheckTriples(std::size_t values, const char* what, std::size_t width = 3)
{
  if (values % width != 0) {
    Fail(std::string(what) + " count " + std::to_string(values) + " is not a multiple of " + std::to_string(width));
  }
}

} // namespace

ModelData_IndexedTriangleSetImpl::~ModelData_IndexedTriangleSetImpl() = default;

ModelData_IndexedTriangleSet::ModelData_IndexedTriangleSet()
    : ModelData_PolyVertexSet(new ModelData_IndexedTriangleSetImpl())
{
}

// DownCast gives a handle to the same data, or a null handle when the set is of another type.
ModelData_IndexedTriangleSet::ModelData_IndexedTriangleSet(const ModelData_PolyVertexSet& set)
    : ModelData_PolyVertexSet(Handle(ModelData_IndexedTriangleSetImpl)::DownCast(set.Impl()))
{
}

ModelData_IndexedTriangleSetImpl& ModelData_IndexedTriangleSet::Data() const
{
  // The cast relies on both constructors putting only triangle set data, or null, into the base.
  return static_cast<ModelData_IndexedTriangleSetImpl&>(CheckedImpl());
}

void ModelData_IndexedTriangleSet::AddCoordinates(const double* coordinates, std::size_t pointCount,
                                                  const std::int32_t* indices, std::size_t indexCount)
{
  auto& data = Data();
  if ((pointCount != 0 && !coordinates) || (indexCount != 0 && !indices)) {
    Fail("null buffer with a count of " + std::to_string(pointCount != 0 && !coordinates ? pointCount : indexCount));
  }
  // An incomplete last triangle is dropped: of 8 indices 6 are kept, and the last 2 are not even
  // checked. This keeps the index count a multiple of 3, which the triangle accessors and Reverse
  // build on.
  const std::size_t keptIndices = indexCount - indexCount % 3;
  CheckIndices(indices, keptIndices, pointCount, "point");
  // Read before the new points go in, as it is the number of the first one.
  const std::size_t base = NumberOfPoints();
  if (pointCount > 0 && base + pointCount - 1 > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    Fail("more points than 32-bit indices can address");
  }
  if (pointCount > (std::numeric_limits<std::size_t>::max() / sizeof(double)) / 3) {
    throw std::bad_alloc();
  }
  const std::size_t start = data.indices.size();
  // Indices go in first and are taken out again if the points cannot be stored, so the set never
  // keeps triangles without their points.
  data.indices.insert(data.indices.end(), indices, indices + keptIndices);
  try {
    data.coordinates.insert(data.coordinates.end(), coordinates, coordinates + pointCount * 3);
  } catch (...) {
    data.indices.resize(start);
    throw;
  }
  // With 4 points stored before, a triangle 0, 1, 2 becomes 4, 5, 6.
  ShiftIndices(data.indices.data() + start, keptIndices, base);
}

void ModelData_IndexedTriangleSet::AddCoordinates(Base_Vector<double>&& coordinates,
                                                  Base_Vector<std::int32_t>&& indices)
{
  auto& data = Data();
  CheckTriples(coordinates.size(), "coordinate");
  const std::size_t pointCount = coordinates.size() / 3;
  // Taking over the buffers would lose what is stored, so a set that already has data gets copies
  // appended instead.
  if (!data.coordinates.empty() || !data.indices.empty()) {
    AddCoordinates(coordinates.data(), pointCount, indices.data(), indices.size());
  } else {
    const std::size_t keptIndices = indices.size() - indices.size() % 3;
    // All checks precede the moves: a refused call leaves both the set and the caller's buffers
    // unchanged. Indices need no shift here, since the points start at 0.
    CheckIndices(indices.data(), keptIndices, pointCount, "point");
    if (pointCount > 0 && pointCount - 1 > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      Fail("more points than 32-bit indices can address");
    }
    indices.resize(keptIndices);
    data.coordinates = std::move(coordinates);
    data.indices = std::move(indices);
  }
  // Both paths leave the caller's vectors empty, whether their contents were moved or copied.
  coordinates.clear();
  indices.clear();
}

void ModelData_IndexedTriangleSet::AddColors(const ModelData_Color* colors, std::size_t colorCount,
                                             const std::int32_t* colorIndices, std::size_t indexCount)
{
  auto& data = Data();
  // A width of 1, as a palette entry is a whole colour; normals take 3 doubles and texture
  // coordinates 2.
  AppendCornerValues(data.colors, data.color_indices, data.indices.size(), colors, colorCount, 1, colorIndices,
                     indexCount, "colour");
}

void ModelData_IndexedTriangleSet::AddColor(const ModelData_Color& color)
{
  auto& data = Data();
  // Colours the corners that have none yet: with 6 corners and 3 colour indices, corners 3 to 5
  // get the new colour and the first 3 keep theirs. Corners added later stay without one until
  // another call.
  const std::size_t corners = data.indices.size();
  const std::size_t start = data.color_indices.size();
  const std::size_t base = data.colors.size();
  // base is the index the new colour will get, so it has to fit in an int32 itself.
  if (base > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    Fail("more colour values than 32-bit indices can address");
  }
  data.colors.push_back(color);
  if (corners > start) {
    try {
      data.color_indices.resize(corners, static_cast<std::int32_t>(base));
    } catch (...) {
      // Without this, a failed resize would leave a palette entry that no corner uses.
      data.colors.pop_back();
      throw;
    }
  }
}

void ModelData_IndexedTriangleSet::AddNormals(const double* normals, std::size_t normalCount,
                                              const std::int32_t* normalIndices, std::size_t indexCount)
{
  auto& data = Data();
  AppendCornerValues(data.normals, data.normal_indices, data.indices.size(), normals, normalCount, 3, normalIndices,
                     indexCount, "normal");
}

void ModelData_IndexedTriangleSet::AddNormals(Base_Vector<double>&& normals, Base_Vector<std::int32_t>&& normalIndices)
{
  auto& data = Data();
  CheckTriples(normals.size(), "normal coordinate");
  const std::size_t normalCount = normals.size() / 3;
  if (!data.normals.empty() || !data.normal_indices.empty()) {
    AddNormals(normals.data(), normalCount, normalIndices.data(), normalIndices.size());
  } else {
    // Normals given before the triangles find no corners: used is 0 and every index is dropped, so
    // add the triangles first.
    const std::size_t used = std::min(normalIndices.size(), data.indices.size());
    CheckIndices(normalIndices.data(), used, normalCount, "normal");
    if (normalCount > 0 && normalCount - 1 > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      Fail("more normal values than 32-bit indices can address");
    }
    normalIndices.resize(used);
    data.normals = std::move(normals);
    data.normal_indices = std::move(normalIndices);
  }
  normals.clear();
  normalIndices.clear();
}

void ModelData_IndexedTriangleSet::AddTextureCoordinates(const double* coordinates, std::size_t coordinateCount,
                                                         const std::int32_t* coordinateIndices, std::size_t indexCount)
{
  auto& data = Data();
  // The last argument allows -1, so a corner in the middle of the list can go without a texture
  // coordinate; colours and normals can only be missing from the end.
  AppendCornerValues(data.texture_coordinates, data.texture_coordinate_indices, data.indices.size(), coordinates,
                     coordinateCount, 2, coordinateIndices, indexCount, "texture coordinate", true);
}

void ModelData_IndexedTriangleSet::AddTextureCoordinates(Base_Vector<double>&& coordinates,
                                                         Base_Vector<std::int32_t>&& coordinateIndices)
{
  auto& data = Data();
  CheckTriples(coordinates.size(), "texture coordinate value", 2);
  const std::size_t coordinateCount = coordinates.size() / 2;
  if (!data.texture_coordinates.empty() || !data.texture_coordinate_indices.empty()) {
    AddTextureCoordinates(coordinates.data(), coordinateCount, coordinateIndices.data(), coordinateIndices.size());
  } else {
    // As for normals, indices beyond the existing corners are dropped, so the triangles have to be
    // there already.
    const std::size_t used = std::min(coordinateIndices.size(), data.indices.size());
    CheckOptionalIndices(coordinateIndices.data(), used, coordinateCount, "texture coordinate");
    if (coordinateCount > 0 &&
        coordinateCount - 1 > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      Fail("more texture coordinate values than 32-bit indices can address");
    }
    coordinateIndices.resize(used);
    data.texture_coordinates = std::move(coordinates);
    data.texture_coordinate_indices = std::move(coordinateIndices);
  }
  coordinates.clear();
  coordinateIndices.clear();
}

std::size_t ModelData_IndexedTriangleSet::NumberOfPoints() const
{
  return Data().coordinates.size() / 3;
}

std::size_t ModelData_IndexedTriangleSet::NumberOfTriangles() const
{
  return Data().indices.size() / 3;
}

std::size_t ModelData_IndexedTriangleSet::NumberOfCorners() const
{
  return Data().indices.size();
}

gp_XYZ ModelData_IndexedTriangleSet::Point(std::size_t index) const
{
  const auto& c = Data().coordinates;
  // Compares with the number of points, not of doubles: 12 stored values make 4 points, so index 4
  // is refused.
  if (index >= c.size() / 3) {
    Fail("no point " + std::to_string(index));
  }
  return gp_XYZ(c[index * 3], c[index * 3 + 1], c[index * 3 + 2]);
}

void ModelData_IndexedTriangleSet::Triangle(std::size_t triangle, std::int32_t& a, std::int32_t& b,
                                            std::int32_t& c) const
{
  const auto& indices = Data().indices;
  if (triangle >= indices.size() / 3) {
    Fail("no triangle " + std::to_string(triangle));
  }
  a = indices[triangle * 3];
  b = indices[triangle * 3 + 1];
  c = indices[triangle * 3 + 2];
}

const Base_Vector<double>& ModelData_IndexedTriangleSet::Coordinates() const
{
  return Data().coordinates;
}

const Base_Vector<std::int32_t>& ModelData_IndexedTriangleSet::Indices() const
{
  return Data().indices;
}

bool ModelData_IndexedTriangleSet::HasColors() const
{
  // Tells whether some corner has a colour; a palette that no corner refers to does not count.
  return !Data().color_indices.empty();
}

const Base_Vector<ModelData_Color>& ModelData_IndexedTriangleSet::Colors() const
{
  return Data().colors;
}

const Base_Vector<std::int32_t>& ModelData_IndexedTriangleSet::ColorIndices() const
{
  return Data().color_indices;
}

bool ModelData_IndexedTriangleSet::CornerColor(std::size_t corner, ModelData_Color& color) const
{
  const auto& data = Data();
  // Corners past the end of the list have no colour, and `color` is then left as it was. Those
  // within it need no palette check, as their indices were checked when added.
  if (corner >= data.color_indices.size()) {
    return false;
  }
  color = data.colors[static_cast<std::size_t>(data.color_indices[corner])];
  return true;
}

bool ModelData_IndexedTriangleSet::HasNormals() const
{
  return !Data().normal_indices.empty();
}

const Base_Vector<double>& ModelData_IndexedTriangleSet::Normals() const
{
  return Data().normals;
}

const Base_Vector<std::int32_t>& ModelData_IndexedTriangleSet::NormalIndices() const
{
  return Data().normal_indices;
}

bool ModelData_IndexedTriangleSet::CornerNormal(std::size_t corner, gp_XYZ& normal) const
{
  const auto& data = Data();
  if (corner >= data.normal_indices.size()) {
    return false;
  }
  // The index counts whole normals: index 2 starts at value 6.
  const std::size_t n = static_cast<std::size_t>(data.normal_indices[corner]) * 3;
  normal.SetCoord(data.normals[n], data.normals[n + 1], data.normals[n + 2]);
  return true;
}

void ModelData_IndexedTriangleSet::Reverse()
{
  auto& data = Data();
  auto swapCorners = [](Base_Vector<std::int32_t>& values) {
    // Swaps the last two corners of each triangle, so 0, 1, 2 becomes 0, 2, 1. The winding turns
    // round while the first corner stays in place.
    for (std::size_t corner = 1; corner + 1 < values.size(); corner += 3) {
      std::swap(values[corner], values[corner + 1]);
    }
  };
  swapCorners(data.indices);
  // The corner lists are swapped in step with the point indices, so that each colour, normal and
  // texture coordinate stays with its point.
  swapCorners(data.color_indices);
  swapCorners(data.normal_indices);
  swapCorners(data.texture_coordinate_indices);
  // Works on the palette rather than per corner, so a normal shared by several corners is negated
  // just once.
  for (double& value : data.normals) {
    value = -value;
  }
  // A toggle, as a second call undoes the first.
  data.reversed = !data.reversed;
}

bool ModelData_IndexedTriangleSet::IsReversed() const
{
  return Data().reversed;
}

bool ModelData_IndexedTriangleSet::HasTextureCoordinates() const
{
  return !Data().texture_coordinate_indices.empty();
}

const Base_Vector<double>& ModelData_IndexedTriangleSet::TextureCoordinates() const
{
  return Data().texture_coordinates;
}

const Base_Vector<std::int32_t>& ModelData_IndexedTriangleSet::TextureCoordinateIndices() const
{
  return Data().texture_coordinate_indices;
}

bool ModelData_IndexedTriangleSet::CornerTextureCoordinate(std::size_t corner, double& u, double& v) const
{
  const auto& data = Data();
  // Two ways of having no coordinate: the corner lies past the end of the list, or its index is
  // -1. Both leave `u` and `v` unchanged, and testing the sign here keeps -1 out of the cast
  // below.
  if (corner >= data.texture_coordinate_indices.size() || data.texture_coordinate_indices[corner] < 0) {
    return false;
  }
  const std::size_t k = static_cast<std::size_t>(data.texture_coordinate_indices[corner]) * 2;
  u = data.texture_coordinates[k];
  v = data.texture_coordinates[k + 1];
  return true;
}

} // namespace quarn
