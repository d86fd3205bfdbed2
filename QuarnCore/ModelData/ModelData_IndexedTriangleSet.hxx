#pragma once
// A triangle mesh: points (double precision) and triangles as triples of point indices, with optional
// colours, normals and texture coordinates per triangle corner.
//
// Invariants: every stored index addresses a stored point; the index list holds whole triangles; every
// stored colour index addresses a stored colour. Copies share their data (see ModelData_PolyVertexSet).
//
// Texture coordinates are corner values like normals, not point values: one point may take several
// (a seam of the picture), and the number of points does not change with them.

#include "ModelData_PolyVertexSet.hxx"

#include <gp_XYZ.hxx>

#include <cstddef>
#include <cstdint>

namespace quarn {

class QUARN_EXPORT ModelData_IndexedTriangleSetImpl : public ModelData_PolyVertexSetImpl
{
public:
  ~ModelData_IndexedTriangleSetImpl() override;

  Base_Vector<double> coordinates;          // x, y, z of point 0, then of point 1, ...
  Base_Vector<std::int32_t> indices;        // three per triangle, into the points
  Base_Vector<ModelData_Color> colors;      // palette
  Base_Vector<std::int32_t> color_indices;  // per corner (position in `indices`), into `colors`; may be shorter
  Base_Vector<double> normals;              // x, y, z of normal 0, then of normal 1, ...; unit length
  Base_Vector<std::int32_t> normal_indices; // per corner, into the normals; may be shorter
  bool reversed = false;                    // turned over an odd number of times (Reverse)

  Base_Vector<double> texture_coordinates; // u, v of texture coordinate 0, then of coordinate 1, ...
  // Per corner, into the texture coordinates, or -1: none; may be shorter.
  Base_Vector<std::int32_t> texture_coordinate_indices;

  DEFINE_STANDARD_RTTIEXT(ModelData_IndexedTriangleSetImpl, ModelData_PolyVertexSetImpl)
};

class QUARN_EXPORT ModelData_IndexedTriangleSet : public ModelData_PolyVertexSet
{
public:
  // A new empty set.
  ModelData_IndexedTriangleSet();
  // The same data seen as a triangle set; null when `set` is null or another kind of set.
  explicit ModelData_IndexedTriangleSet(const ModelData_PolyVertexSet& set);

  // Appends `pointCount` points, taken three doubles each from `coordinates` (x0, y0, z0, x1, ...), and the
  // triangles of `indices` (`indexCount` values, three per triangle), which address the points of this
  // call from 0: they are stored shifted past the points already held. A trailing incomplete triangle
  // (indexCount not a multiple of 3) is ignored. An index outside 0..pointCount-1 raises Base_Exception
  // and leaves the set unchanged. Null pointers are allowed with a count of 0.
  void AddCoordinates(const double* coordinates, std::size_t pointCount, const std::int32_t* indices,
                      std::size_t indexCount);
  // The same with the points and indices in vectors (coordinates.size() / 3 points). When the set holds no
  // points and no triangles yet, their storage is taken over instead of copied. The same checks apply, and
  // also a coordinate count that is not a multiple of 3 raises Base_Exception. On success both vectors are
  // left empty; a refused call changes neither them nor the set.
  void AddCoordinates(Base_Vector<double>&& coordinates, Base_Vector<std::int32_t>&& indices);

  // Appends `colorCount` colours and assigns them to triangle corners: `colorIndices` (`indexCount` values,
  // addressing the colours of this call from 0) colour the corners in order, starting at the first corner
  // that has no colour yet. Indices beyond the last corner are ignored; corners left without an index
  // have no colour. An index outside 0..colorCount-1 raises Base_Exception and leaves the set unchanged.
  void AddColors(const ModelData_Color* colors, std::size_t colorCount, const std::int32_t* colorIndices,
                 std::size_t indexCount);
  // Appends `color` and assigns it to every corner that has no colour yet: AddColors with one colour and
  // an index 0 for each of those corners.
  void AddColor(const ModelData_Color& color);

  // Appends `normalCount` normals, taken three doubles each from `normals`, and assigns them to triangle
  // corners as AddColors does with colours: `normalIndices` address the normals of this call from 0 and
  // apply from the first corner that has no normal yet. Normals are stored as given (callers pass unit
  // vectors). An index outside 0..normalCount-1 raises Base_Exception and leaves the set unchanged.
  void AddNormals(const double* normals, std::size_t normalCount, const std::int32_t* normalIndices,
                  std::size_t indexCount);
  // The same with the normals and indices in vectors (normals.size() / 3 normals), taken over instead of
  // copied when the set holds no normals yet; the rules are those of the vector form of AddCoordinates.
  void AddNormals(Base_Vector<double>&& normals, Base_Vector<std::int32_t>&& normalIndices);

  // Appends `coordinateCount` texture coordinates, taken two doubles each (u, v) from `coordinates`,
  // and assigns them to triangle corners as AddNormals does with normals: `coordinateIndices` address
  // the coordinates of this call from 0 and apply from the first corner that has none yet. An index of
  // -1 leaves its corner without one: a triangle is textured when its three corners have coordinates.
  // Coordinates are stored as given (see ModelData_TextureTransformation for their units); the
  // appearance's texture maps them. An index outside -1..coordinateCount-1 raises Base_Exception and
  // leaves the set unchanged.
  void AddTextureCoordinates(const double* coordinates, std::size_t coordinateCount,
                             const std::int32_t* coordinateIndices, std::size_t indexCount);
  // The same with the coordinates and indices in vectors (coordinates.size() / 2 coordinates), taken
  // over instead of copied when the set holds none yet; the rules are those of the vector form of
  // AddNormals, with an odd count of values refused.
  void AddTextureCoordinates(Base_Vector<double>&& coordinates, Base_Vector<std::int32_t>&& coordinateIndices);

  std::size_t NumberOfPoints() const;
  std::size_t NumberOfTriangles() const;
  // Corners are positions in the index list: three per triangle.
  std::size_t NumberOfCorners() const;
  bool IsEmpty() const { return NumberOfTriangles() == 0 && NumberOfPoints() == 0; }

  gp_XYZ Point(std::size_t index) const;
  // Point indices of triangle `triangle`.
  void Triangle(std::size_t triangle, std::int32_t& a, std::int32_t& b, std::int32_t& c) const;
  const Base_Vector<double>& Coordinates() const;
  const Base_Vector<std::int32_t>& Indices() const;

  bool HasColors() const;
  const Base_Vector<ModelData_Color>& Colors() const;
  const Base_Vector<std::int32_t>& ColorIndices() const;
  // The colour of a corner; false when it has none.
  bool CornerColor(std::size_t corner, ModelData_Color& color) const;

  bool HasNormals() const;
  const Base_Vector<double>& Normals() const;
  const Base_Vector<std::int32_t>& NormalIndices() const;
  // The normal of a corner; false when it has none.
  bool CornerNormal(std::size_t corner, gp_XYZ& normal) const;

  // Turns every triangle over: its second and third corners trade places, with their colours and normals,
  // and every normal is negated, so that the set faces the other way and looks the same. (Where a corner
  // list ends between the two corners of a triangle, that triangle keeps its corner values as they stand.)
  void Reverse();
  // Whether the set was turned over an odd number of times since it was made.
  bool IsReversed() const;

  // Whether corners were given texture coordinate indices (some may be -1).
  bool HasTextureCoordinates() const;
  const Base_Vector<double>& TextureCoordinates() const;
  const Base_Vector<std::int32_t>& TextureCoordinateIndices() const;
  // The texture coordinate of a corner; false when it has none.
  bool CornerTextureCoordinate(std::size_t corner, double& u, double& v) const;

private:
  ModelData_IndexedTriangleSetImpl& Data() const;
};

} // namespace quarn
