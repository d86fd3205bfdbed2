#pragma once
// Points drawn as points (a point cloud, marked positions): double-precision points with an optional
// colour each.
//
// Invariant: there are no more colours than points. Copies share their data (see ModelData_PolyVertexSet).

#include "ModelData_PolyVertexSet.hxx"

#include <gp_XYZ.hxx>

#include <cstddef>

namespace quarn {

class QUARN_EXPORT ModelData_PointSetImpl : public ModelData_PolyVertexSetImpl
{
public:
  ~ModelData_PointSetImpl() override;

  Base_Vector<double> coordinates;     // x, y, z of point 0, then of point 1, ...
  Base_Vector<ModelData_Color> colors; // per point from point 0; points past the end have no colour

  DEFINE_STANDARD_RTTIEXT(ModelData_PointSetImpl, ModelData_PolyVertexSetImpl)
};

class QUARN_EXPORT ModelData_PointSet : public ModelData_PolyVertexSet
{
public:
  // A new empty set.
  ModelData_PointSet();
  // The same data seen as a point set; null when `set` is null or another kind of set.
  explicit ModelData_PointSet(const ModelData_PolyVertexSet& set);

  // Appends `pointCount` points, taken three doubles each from `coordinates` (x0, y0, z0, x1, ...). A null
  // pointer is allowed with a count of 0.
  void AddPoints(const double* coordinates, std::size_t pointCount);
  // The same with the points in a vector (coordinates.size() / 3 points, else Base_Exception), whose storage
  // is taken over when the set holds no point yet. On success the vector is left empty.
  void AddPoints(Base_Vector<double>&& coordinates);

  // Colours the points in order from the first that has no colour yet; colours past the last point are
  // ignored.
  void AddColors(const ModelData_Color* colors, std::size_t count);

  std::size_t NumberOfPoints() const;
  bool IsEmpty() const { return NumberOfPoints() == 0; }

  gp_XYZ Point(std::size_t index) const;
  const Base_Vector<double>& Coordinates() const;

  bool HasColors() const;
  // Per point from point 0; may be shorter than the points.
  const Base_Vector<ModelData_Color>& Colors() const;
  // The colour of a point; false when it has none.
  bool PointColor(std::size_t point, ModelData_Color& color) const;

private:
  ModelData_PointSetImpl& Data() const;
};

} // namespace quarn
