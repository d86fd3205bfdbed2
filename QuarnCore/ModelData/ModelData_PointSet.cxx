/*
 * Stores points as a flat run of doubles, three per point, with a list of colours that may be
 * shorter. Copies of a set work on the same data, so points added through one show in the others.
 * Points have to be added before their colours, because AddColors drops what reaches past the last
 * point present at the time of the call.
 */
#include <ModelData_PointSet.hxx>

#include <Base_Exception.hxx>

#include <algorithm>
#include <limits>
#include <new>
#include <string>

IMPLEMENT_STANDARD_RTTIEXT(quarn::ModelData_PointSetImpl, quarn::ModelData_PolyVertexSetImpl)

namespace quarn {
namespace {

[[noreturn]] void Fail(const std::string& text)
{
  throw Base_Exception(Base_UTF16String("ModelData_PointSet: " + text));
}

} // namespace

ModelData_PointSetImpl::~ModelData_PointSetImpl() = default;

ModelData_PointSet::ModelData_PointSet() : ModelData_PolyVertexSet(new ModelData_PointSetImpl()) {}

// The downcast yields null for another kind of set, which lets callers test for the kind with
// IsNull.
ModelData_PointSet::ModelData_PointSet(const ModelData_PolyVertexSet& set)
    : ModelData_PolyVertexSet(Handle(ModelData_PointSetImpl)::DownCast(set.Impl()))
{
}

// The static cast relies on the constructors, which put nothing but a ModelData_PointSetImpl or
// null into the base.
ModelData_PointSetImpl& ModelData_PointSet::Data() const
{
  return static_cast<ModelData_PointSetImpl&>(CheckedImpl());
}

void ModelData_PointSet::AddPoints(const double* coordinates, std::size_t pointCount)
{
  auto& data = Data();
  if (pointCount != 0 && !coordinates) {
    Fail("null buffer with a count of " + std::to_string(pointCount));
  }
  // Keeps pointCount * 3, and its size in bytes, from wrapping round to a small number that would
  // pass for a valid range.
  if (pointCount > (std::numeric_limits<std::size_t>::max() / sizeof(double)) / 3) {
    throw std::bad_alloc();
  }
  data.coordinates.insert(data.coordinates.end(), coordinates, coordinates + pointCount * 3);
}

void ModelData_PointSet::AddPoints(Base_Vector<double>&& coordinates)
{
  auto& data = Data();
  if (coordinates.size() % 3 != 0) {
    Fail("coordinate count " + std::to_string(coordinates.size()) + " is not a multiple of 3");
  }
  // An empty set takes the vector's storage without copying; otherwise the points are copied
  // behind the existing ones.
  if (data.coordinates.empty()) {
    data.coordinates = std::move(coordinates);
  } else {
    AddPoints(coordinates.data(), coordinates.size() / 3);
  }
  // A moved-from vector has no promised content, so the clear is what makes it empty on both
  // paths.
  coordinates.clear();
}

void ModelData_PointSet::AddColors(const ModelData_Color* colors, std::size_t count)
{
  auto& data = Data();
  const std::size_t points = data.coordinates.size() / 3;
  // With 10 points, 4 of them coloured, and 8 colours offered, 6 are used and 2 dropped. When
  // every point has its colour, `used` is 0 and the subtraction, which would be unsigned, is not
  // reached in vain.
  const std::size_t used = points > data.colors.size() ? std::min(count, points - data.colors.size()) : 0;
  if (used != 0 && !colors) {
    Fail("null buffer with a count of " + std::to_string(count));
  }
  data.colors.insert(data.colors.end(), colors, colors + used);
}

std::size_t ModelData_PointSet::NumberOfPoints() const
{
  return Data().coordinates.size() / 3;
}

gp_XYZ ModelData_PointSet::Point(std::size_t index) const
{
  const auto& c = Data().coordinates;
  if (index >= c.size() / 3) {
    Fail("no point " + std::to_string(index));
  }
  return gp_XYZ(c[index * 3], c[index * 3 + 1], c[index * 3 + 2]);
}

const Base_Vector<double>& ModelData_PointSet::Coordinates() const
{
  return Data().coordinates;
}

bool ModelData_PointSet::HasColors() const
{
  return !Data().colors.empty();
}

const Base_Vector<ModelData_Color>& ModelData_PointSet::Colors() const
{
  return Data().colors;
}

bool ModelData_PointSet::PointColor(std::size_t point, ModelData_Color& color) const
{
  const auto& colors = Data().colors;
  if (point >= colors.size()) {
    return false;
  }
  color = colors[point];
  return true;
}

} // namespace quarn
