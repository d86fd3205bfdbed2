// Polyline sets and point sets, the names and construction marks of vertex sets, which way closed
// triangle sets face and turning them outward, and the summary's counts of all of these.

#include <Base_Exception.hxx>
#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_Instance.hxx>
#include <ModelData_Model.hxx>
#include <ModelData_ModelSummary.hxx>
#include <ModelData_Part.hxx>
#include <ModelData_PointSet.hxx>
#include <ModelData_PolyRepresentation.hxx>
#include <ModelData_PolylineSet.hxx>
#include <ModelData_ShellOrientation.hxx>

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

// The unit cube's twelve triangles wound to face out, over eight shared points.
struct Cube {
  std::vector<double> points = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
  std::vector<std::int32_t> triangles = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                         1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};

  Cube& Inward()
  {
    for (std::size_t t = 0; t < triangles.size(); t += 3) {
      std::swap(triangles[t + 1], triangles[t + 2]);
    }
    return *this;
  }
  // Every triangle gets points of its own, as sets with normals split at every corner have.
  Cube& Split()
  {
    std::vector<double> own;
    for (std::int32_t& index : triangles) {
      own.insert(own.end(), points.begin() + 3 * index, points.begin() + 3 * index + 3);
      index = static_cast<std::int32_t>(own.size() / 3 - 1);
    }
    points = own;
    return *this;
  }
  Cube& Moved(double dx)
  {
    for (std::size_t i = 0; i < points.size(); i += 3) {
      points[i] += dx;
    }
    return *this;
  }
  Cube& Scaled(double factor)
  {
    for (double& value : points) {
      value = (value - 0.5) * factor + 0.5;
    }
    return *this;
  }
};

ModelData_IndexedTriangleSet SetOf(const std::vector<Cube>& cubes)
{
  ModelData_IndexedTriangleSet set;
  for (const Cube& cube : cubes) {
    set.AddCoordinates(cube.points.data(), cube.points.size() / 3, cube.triangles.data(), cube.triangles.size());
  }
  return set;
}

TEST(ModelDataShellOrientation, ClosedSetsFacingInwardAreTurnedAndOthersStay)
{
  Cube open = Cube().Inward();
  open.triangles.resize(30); // the top left open
  Cube twisted;
  std::swap(twisted.triangles[1], twisted.triangles[2]); // one triangle wound against its neighbours
  struct Case {
    const char* what;
    std::vector<Cube> cubes;
    ModelData_ShellFacing facing;
  };
  const Case cases[] = {
      {"cube facing out", {Cube()}, ModelData_ShellFacing::Outward},
      {"cube facing in", {Cube().Inward()}, ModelData_ShellFacing::Inward},
      {"far from the origin, facing in", {Cube().Inward().Moved(1e6)}, ModelData_ShellFacing::Inward},
      {"split points, facing in", {Cube().Inward().Split()}, ModelData_ShellFacing::Inward},
      {"two cubes facing in", {Cube().Inward(), Cube().Inward().Moved(3)}, ModelData_ShellFacing::Inward},
      // The cavity's triangles face into the cavity, out of the solid: the whole set faces out.
      {"hollow cube", {Cube().Scaled(3), Cube().Inward()}, ModelData_ShellFacing::Outward},
      {"open, facing in", {open}, ModelData_ShellFacing::Open},
      {"inconsistent winding", {twisted}, ModelData_ShellFacing::Open},
      {"one outward and one inward cube", {Cube(), Cube().Inward().Moved(3)}, ModelData_ShellFacing::Outward},
      {"no triangle", {}, ModelData_ShellFacing::Open},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModelData_IndexedTriangleSet set = SetOf(c.cubes);
    EXPECT_EQ(ModelData_ShellFacingOf(set), c.facing);
    const Base_Vector<std::int32_t> before = set.Indices();
    EXPECT_EQ(ModelData_TurnShellOutward(set), c.facing == ModelData_ShellFacing::Inward);
    EXPECT_EQ(set.IsReversed(), c.facing == ModelData_ShellFacing::Inward);
    if (c.facing == ModelData_ShellFacing::Inward) {
      EXPECT_EQ(ModelData_ShellFacingOf(set), ModelData_ShellFacing::Outward);
      EXPECT_FALSE(ModelData_TurnShellOutward(set)); // once is enough
    } else {
      EXPECT_EQ(set.Indices(), before);
    }
  }
}

// A box of side `n` on the integer grid, each side its own n × n squares with points of its own (as
// files store faces), wound to face in.
ModelData_IndexedTriangleSet InwardGridBox(int n)
{
  ModelData_IndexedTriangleSet set;
  for (int axis = 0; axis < 3; ++axis) {
    for (const int side : {0, n}) {
      std::vector<double> points;
      std::vector<std::int32_t> triangles;
      for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
          double p[3];
          p[axis] = side;
          p[(axis + 1) % 3] = i;
          p[(axis + 2) % 3] = j;
          points.insert(points.end(), p, p + 3);
        }
      }
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
          const std::int32_t a = i * (n + 1) + j;
          const std::int32_t b = a + n + 1;
          // (i, j) to (i + 1, j) to (i, j + 1) turns about the axis: outward on the far side.
          if (side == 0) {
            triangles.insert(triangles.end(), {a, b, a + 1, a + 1, b, b + 1});
          } else {
            triangles.insert(triangles.end(), {a, a + 1, b, a + 1, b + 1, b});
          }
        }
      }
      set.AddCoordinates(points.data(), points.size() / 3, triangles.data(), triangles.size());
    }
  }
  return set;
}

TEST(ModelDataShellOrientation, PointsOnAGridAreWeldedAcrossSides)
{
  // Grid coordinates differ only in their top bits, which a weak hash of the points would pile into one
  // slot of the table.
  ModelData_IndexedTriangleSet box = InwardGridBox(60);
  EXPECT_EQ(box.NumberOfTriangles(), 6u * 60 * 60 * 2);
  EXPECT_EQ(ModelData_ShellFacingOf(box), ModelData_ShellFacing::Inward);
  box.Reverse();
  EXPECT_EQ(ModelData_ShellFacingOf(box), ModelData_ShellFacing::Outward);
}

TEST(ModelDataShellOrientation, ReversingCarriesCornerColoursAndNegatesNormals)
{
  ModelData_IndexedTriangleSet set;
  const double points[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const std::int32_t triangle[] = {0, 1, 2};
  set.AddCoordinates(points, 3, triangle, 3);
  const ModelData_Color colors[] = {ModelData_Color(1, 0, 0), ModelData_Color(0, 1, 0), ModelData_Color(0, 0, 1)};
  const std::int32_t colorIndices[] = {0, 1, 2};
  set.AddColors(colors, 3, colorIndices, 3);
  const double normals[] = {0, 0, 1, 0, 0.6, 0.8};
  const std::int32_t normalIndices[] = {0, 0, 1};
  set.AddNormals(normals, 2, normalIndices, 3);

  set.Reverse();
  EXPECT_TRUE(set.IsReversed());
  EXPECT_EQ(set.Indices(), (Base_Vector<std::int32_t>{0, 2, 1}));
  // Each corner keeps its point's colour and normal, the normal turned round.
  ModelData_Color color;
  ASSERT_TRUE(set.CornerColor(1, color));
  EXPECT_EQ(color, ModelData_Color(0, 0, 1));
  gp_XYZ normal;
  ASSERT_TRUE(set.CornerNormal(1, normal));
  EXPECT_TRUE(normal.IsEqual(gp_XYZ(0, -0.6, -0.8), 0));
  ASSERT_TRUE(set.CornerNormal(0, normal));
  EXPECT_TRUE(normal.IsEqual(gp_XYZ(0, 0, -1), 0));
  set.Reverse();
  EXPECT_FALSE(set.IsReversed());
  EXPECT_EQ(set.Indices(), (Base_Vector<std::int32_t>{0, 1, 2}));
}

TEST(ModelDataModelSummary, CountsPolylinesPointsTurnedShellsAndConstructionApartFromMeshes)
{
  ModelData_PolyRepresentation representation;
  ModelData_IndexedTriangleSet cube = SetOf({Cube().Inward()});
  ModelData_TurnShellOutward(cube);
  representation.Add(cube);
  ModelData_PolylineSet lines;
  const double far[] = {0, 0, 0, 50, 0, 0, 50, 50, 0};
  lines.AddPoints(far, 3);
  const std::int32_t path[] = {0, 1, 2};
  lines.AddPolyline(path, 3);
  lines.AddPolyline(path, 2);
  const ModelData_Color green(0, 1, 0);
  lines.AddColors(&green, 1);
  lines.SetConstruction(true);
  representation.Add(lines);
  ModelData_PointSet points;
  points.AddPoints(far, 2);
  representation.Add(points);
  Handle(ModelData_Part) part = new ModelData_Part("p");
  part->AddRepresentation(representation);
  Handle(ModelData_Instance) instance = new ModelData_Instance("i");
  instance->SetReference(part);
  ModelData_Model model;
  model.AddRoot(instance);

  const ModelData_ModelSummary summary = ModelData_ModelSummary::Of(model);
  EXPECT_EQ(summary.meshes, 1u);
  EXPECT_EQ(summary.triangles, 12u);
  EXPECT_EQ(summary.points, 8u);
  EXPECT_EQ(summary.polyline_sets, 1u);
  EXPECT_EQ(summary.polylines, 2u);
  EXPECT_EQ(summary.polyline_points, 3u);
  EXPECT_EQ(summary.point_sets, 1u);
  EXPECT_EQ(summary.point_set_points, 2u);
  EXPECT_EQ(summary.reversed_triangle_sets, 1u);
  EXPECT_EQ(summary.construction_sets, 1u);
  ASSERT_EQ(summary.distinct_part_meshes.size(), 1u);
  EXPECT_EQ(summary.distinct_part_meshes[0].size(), 1u);
  ASSERT_EQ(summary.distinct_part_line_sets.size(), 1u);
  const auto& lineSets = summary.distinct_part_line_sets[0];
  ASSERT_EQ(lineSets.size(), 2u);
  EXPECT_FALSE(lineSets[0].is_point_set);
  EXPECT_EQ(lineSets[0].polylines, 2u);
  EXPECT_EQ(lineSets[0].color, green);
  EXPECT_TRUE(lineSets[1].is_point_set);
  EXPECT_EQ(lineSets[1].points, 2u);
  EXPECT_FALSE(lineSets[1].color);
  // The box is that of the triangle sets.
  ASSERT_TRUE(summary.has_box);
  EXPECT_EQ(summary.box, (std::array<double, 6>{0, 0, 0, 1, 1, 1}));
}

} // namespace
} // namespace quarn::internal::test
