// Polyline sets and point sets, and the names and construction marks of vertex sets.

#include <Base_Exception.hxx>
#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_PointSet.hxx>
#include <ModelData_PolylineSet.hxx>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quarn::internal::test {
namespace {

std::vector<std::int32_t> Vertices(const ModelData_PolylineSet& set, std::size_t polyline)
{
  std::size_t first = 0;
  std::size_t count = 0;
  set.Polyline(polyline, first, count);
  return std::vector<std::int32_t>(set.Indices().begin() + static_cast<std::ptrdiff_t>(first),
                                   set.Indices().begin() + static_cast<std::ptrdiff_t>(first + count));
}

TEST(ModelDataPolylineSet, PolylinesAreRunsOfIndicesIntoSharedPoints)
{
  ModelData_PolylineSet set;
  // A square's corners: two polylines meet at corners 0 and 2.
  const double square[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  EXPECT_EQ(set.AddPoints(square, 4), 0u);
  const std::int32_t lower[] = {0, 1, 2};
  const std::int32_t upper[] = {2, 3, 0};
  EXPECT_TRUE(set.AddPolyline(lower, 3));
  EXPECT_TRUE(set.AddPolyline(upper, 3));
  // A run of points of its own, after them.
  const double segment[] = {5, 0, 0, 6, 0, 0};
  EXPECT_TRUE(set.AddPolylineOfPoints(segment, 2));

  EXPECT_EQ(set.NumberOfPoints(), 6u);
  EXPECT_EQ(set.NumberOfPolylines(), 3u);
  EXPECT_EQ(set.NumberOfVertices(), 8u);
  EXPECT_EQ(set.NumberOfSegments(), 5u);
  EXPECT_EQ(Vertices(set, 1), (std::vector<std::int32_t>{2, 3, 0}));
  EXPECT_EQ(Vertices(set, 2), (std::vector<std::int32_t>{4, 5}));
  EXPECT_EQ(set.PolylineEnds(), (Base_Vector<std::size_t>{3, 6, 8}));
  EXPECT_TRUE(set.Point(5).IsEqual(gp_XYZ(6, 0, 0), 0));
  std::size_t first = 0;
  std::size_t count = 0;
  EXPECT_THROW(set.Polyline(3, first, count), Base_Exception);
  EXPECT_THROW(set.Point(6), Base_Exception);

  // Copies share the data; a vertex set views it back as a polyline set, and as nothing else.
  const ModelData_PolyVertexSet base = set;
  EXPECT_EQ(ModelData_PolylineSet(base).NumberOfPolylines(), 3u);
  EXPECT_TRUE(ModelData_PointSet(base).IsNull());
  EXPECT_TRUE(ModelData_IndexedTriangleSet(base).IsNull());
  EXPECT_TRUE(ModelData_PolylineSet(ModelData_IndexedTriangleSet()).IsNull());
}

TEST(ModelDataPolylineSet, RefusesWhatCannotBeDrawnAndChangesNothing)
{
  ModelData_PolylineSet set;
  const double points[] = {0, 0, 0, 1, 0, 0, 2, 0, 0};
  set.AddPoints(points, 3);
  // One vertex (or none) draws no line: not stored, and not an error.
  const std::int32_t one[] = {1};
  EXPECT_FALSE(set.AddPolyline(one, 1));
  EXPECT_FALSE(set.AddPolyline(nullptr, 0));
  EXPECT_FALSE(set.AddPolylineOfPoints(points, 1));
  for (const std::int32_t bad : {3, -1}) {
    const std::int32_t indices[] = {0, 1, bad};
    EXPECT_THROW(set.AddPolyline(indices, 3), Base_Exception) << bad;
  }
  EXPECT_THROW(set.AddPoints(nullptr, 2), Base_Exception);
  Base_Vector<double> partial = {1, 2};
  EXPECT_THROW(set.AddPoints(std::move(partial)), Base_Exception);
  EXPECT_EQ(set.NumberOfPoints(), 3u);
  EXPECT_EQ(set.NumberOfPolylines(), 0u);
  EXPECT_EQ(set.NumberOfVertices(), 0u);

  // A vector is taken over by a set without points and appended to one with points.
  ModelData_PolylineSet fresh;
  Base_Vector<double> taken = {0, 0, 0, 1, 1, 1};
  const double* storage = taken.data();
  EXPECT_EQ(fresh.AddPoints(std::move(taken)), 0u);
  EXPECT_EQ(fresh.Coordinates().data(), storage);
  EXPECT_TRUE(taken.empty()); // NOLINT(bugprone-use-after-move): the call leaves it empty
  Base_Vector<double> more = {2, 2, 2};
  EXPECT_EQ(fresh.AddPoints(std::move(more)), 2u);
  EXPECT_EQ(fresh.NumberOfPoints(), 3u);
}

// Colours belong to points, in order, as the two kinds of set keep them.
template <class Set> void ExpectPointColours(Set& set)
{
  const double points[] = {0, 0, 0, 1, 0, 0, 2, 0, 0};
  set.AddPoints(points, 3);
  EXPECT_FALSE(set.HasColors());
  const ModelData_Color red(1, 0, 0);
  const ModelData_Color blue(0, 0, 1);
  set.AddColors(&red, 1);
  const ModelData_Color more[] = {blue, blue, red}; // the last has no point left to colour
  set.AddColors(more, 3);
  ModelData_Color color;
  ASSERT_TRUE(set.PointColor(0, color));
  EXPECT_EQ(color, red);
  ASSERT_TRUE(set.PointColor(2, color));
  EXPECT_EQ(color, blue);
  EXPECT_EQ(set.Colors().size(), 3u);
  EXPECT_FALSE(set.PointColor(3, color));
  // Points added later have none until given one.
  set.AddPoints(points, 1);
  EXPECT_FALSE(set.PointColor(3, color));
}

TEST(ModelDataPolylineSet, ColoursBelongToPoints)
{
  ModelData_PolylineSet polylines;
  ExpectPointColours(polylines);
  ModelData_PointSet points;
  ExpectPointColours(points);
}

TEST(ModelDataPointSet, HoldsPointsAndViewsBackOnlyAsAPointSet)
{
  ModelData_PointSet set;
  EXPECT_TRUE(set.IsEmpty());
  Base_Vector<double> cloud = {0, 0, 0, 1, 2, 3};
  set.AddPoints(std::move(cloud));
  const double more[] = {4, 5, 6};
  set.AddPoints(more, 1);
  EXPECT_EQ(set.NumberOfPoints(), 3u);
  EXPECT_TRUE(set.Point(2).IsEqual(gp_XYZ(4, 5, 6), 0));
  EXPECT_THROW(set.Point(3), Base_Exception);
  EXPECT_THROW(set.AddPoints(nullptr, 1), Base_Exception);
  Base_Vector<double> partial = {1};
  EXPECT_THROW(set.AddPoints(std::move(partial)), Base_Exception);
  EXPECT_EQ(set.NumberOfPoints(), 3u);
  const ModelData_PolyVertexSet base = set;
  EXPECT_EQ(ModelData_PointSet(base).NumberOfPoints(), 3u);
  EXPECT_TRUE(ModelData_PolylineSet(base).IsNull());
}

TEST(ModelDataPolyVertexSet, CarriesANameAndAConstructionMark)
{
  ModelData_PolylineSet set;
  EXPECT_EQ(set.Name().Length(), 0);
  EXPECT_FALSE(set.IsConstruction());
  set.SetName("DATUM_CSYS(0)");
  set.SetConstruction(true);
  const ModelData_PolyVertexSet copy = set;
  EXPECT_TRUE(copy.Name().IsEqual(TCollection_ExtendedString("DATUM_CSYS(0)")));
  EXPECT_TRUE(copy.IsConstruction());
  EXPECT_THROW(ModelData_PolyVertexSet().Name(), Base_Exception);
  EXPECT_THROW(ModelData_PolyVertexSet().SetConstruction(true), Base_Exception);
}

} // namespace
} // namespace quarn::internal::test
