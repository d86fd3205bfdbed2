#pragma once
// Polylines: points (double precision) and polylines as runs of point indices, with an optional colour
// per point.
//
// A polyline is a run of indices into the set's points rather than a run of points of its own, so that a
// point several polylines meet at (a corner of a wireframe) is stored once; glTF LINES, OBJ `l` records and
// STEP polylines all address points by index, and a run of points is the special case of indices in order.
// Colours belong to points, as glTF and OBJ colour vertices, so that a writer takes points, colours and
// indices as they stand.
//
// Invariants: every stored index addresses a stored point; every polyline has at least two vertices; there
// are no more colours than points. Copies share their data (see ModelData_PolyVertexSet).

#include "ModelData_PolyVertexSet.hxx"

#include <gp_XYZ.hxx>

#include <cstddef>
#include <cstdint>

namespace quarn {

class QUARN_EXPORT ModelData_PolylineSetImpl : public ModelData_PolyVertexSetImpl
{
public:
  ~ModelData_PolylineSetImpl() override;

  Base_Vector<double> coordinates;     // x, y, z of point 0, then of point 1, ...
  Base_Vector<std::int32_t> indices;   // the vertices of every polyline in turn, into the points
  Base_Vector<std::size_t> ends;       // per polyline, the position in `indices` just past its last vertex
  Base_Vector<ModelData_Color> colors; // per point from point 0; points past the end have no colour

  DEFINE_STANDARD_RTTIEXT(ModelData_PolylineSetImpl, ModelData_PolyVertexSetImpl)
};

class QUARN_EXPORT ModelData_PolylineSet : public ModelData_PolyVertexSet
{
public:
  // A new empty set.
  ModelData_PolylineSet();
  // The same data seen as a polyline set; null when `set` is null or another kind of set.
  explicit ModelData_PolylineSet(const ModelData_PolyVertexSet& set);

  // Appends `pointCount` points, taken three doubles each from `coordinates` (x0, y0, z0, x1, ...), to be
  // addressed by polylines added later; returns the index of the first. More points than 32-bit indices can
  // address raise Base_Exception and leave the set unchanged. A null pointer is allowed with a count of 0.
  std::size_t AddPoints(const double* coordinates, std::size_t pointCount);
  // The same with the points in a vector (coordinates.size() / 3 points, else Base_Exception), whose storage
  // is taken over when the set holds no point yet. On success the vector is left empty.
  std::size_t AddPoints(Base_Vector<double>&& coordinates);

  // Appends a polyline through the points `indices` names (`count` of them, in order), which address the
  // points already held. A polyline of fewer than two vertices draws nothing and is not stored: the result
  // is false. An index outside the points raises Base_Exception and leaves the set unchanged.
  bool AddPolyline(const std::int32_t* indices, std::size_t count);
  // Appends `pointCount` points and a polyline through them in order (nothing with fewer than two points).
  bool AddPolylineOfPoints(const double* coordinates, std::size_t pointCount);

  // Colours the points in order from the first that has no colour yet; colours past the last point are
  // ignored.
  void AddColors(const ModelData_Color* colors, std::size_t count);

  std::size_t NumberOfPoints() const;
  std::size_t NumberOfPolylines() const;
  // Vertices over all polylines: the size of the index list.
  std::size_t NumberOfVertices() const;
  // Straight pieces over all polylines: each polyline has one fewer than its vertices.
  std::size_t NumberOfSegments() const;
  bool IsEmpty() const { return NumberOfPolylines() == 0 && NumberOfPoints() == 0; }

  gp_XYZ Point(std::size_t index) const;
  // Where polyline `polyline`'s vertices stand in Indices(): `count` positions from `first`.
  void Polyline(std::size_t polyline, std::size_t& first, std::size_t& count) const;
  const Base_Vector<double>& Coordinates() const;
  const Base_Vector<std::int32_t>& Indices() const;
  // Per polyline, the position in Indices() just past its last vertex (increasing).
  const Base_Vector<std::size_t>& PolylineEnds() const;

  bool HasColors() const;
  // Per point from point 0; may be shorter than the points.
  const Base_Vector<ModelData_Color>& Colors() const;
  // The colour of a point; false when it has none.
  bool PointColor(std::size_t point, ModelData_Color& color) const;

private:
  ModelData_PolylineSetImpl& Data() const;
};

} // namespace quarn
