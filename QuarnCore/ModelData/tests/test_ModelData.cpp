/*
 * Exercises the ModelData classes with GoogleTest, from single values (transformation, colour,
 * appearance) through triangle sets and lazily fed representations up to whole models. Mesh tests
 * fill a set, then read back its counts, shifted indices and corner attributes, also after refused
 * input. Model tests build structures from UnitTriangle and Place, then either walk them with
 * RecordingVisitor, which turns the callbacks into text lines, or reduce them to a
 * ModelData_ModelSummary. TriangleProvider counts its feedings in a variable owned by the test, so
 * that laziness and sharing can be observed. The last test changes an allocation setting and has
 * to put it back before it ends.
 */
#include <Base_Exception.hxx>
#include <ModelData_Appearance.hxx>
#include <ModelData_Assembly.hxx>
#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_Instance.hxx>
#include <ModelData_Model.hxx>
#include <ModelData_ModelSummary.hxx>
#include <ModelData_ModelVisitor.hxx>
#include <ModelData_Part.hxx>
#include <ModelData_PolyRepresentation.hxx>
#include <ModelData_Transformation.hxx>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>
#pragma GCC diagnostic pop

#include <TCollection_AsciiString.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include <memory>
#include <string>
#include <vector>

namespace quarn::internal::test {
namespace {

// The tolerance is absolute, which suits the small coordinates used here. Near 10000, neighbouring
// doubles are already about 1.8e-12 apart, so a test with such values would need a wider one.
void ExpectSamePoint(const gp_XYZ& actual, const gp_XYZ& expected)
{
  EXPECT_NEAR(actual.X(), expected.X(), 1e-12);
  EXPECT_NEAR(actual.Y(), expected.Y(), 1e-12);
  EXPECT_NEAR(actual.Z(), expected.Z(), 1e-12);
}

// A rotation about a skew axis, a translation and a scale: no entry of the matrix is 0 or 1.
gp_Trsf SkewTrsf()
{
  gp_Trsf rotation;
  rotation.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 2, 3)), 0.7);
  gp_Trsf scale;
  scale.SetScale(gp_Pnt(0, 0, 0), 2.5);
  gp_Trsf translation;
  translation.SetTranslation(gp_Vec(4, -5, 6));
  // The right factor acts first: rotate, scale, then translate. Rotation and scale both fix the
  // origin, so the translation column stays (4, -5, 6) and is not multiplied by 2.5.
  return translation * scale * rotation;
}

TEST(ModelDataTransformation, ReadsBackTheMatrixOfAgpTrsf)
{
  const gp_Trsf trsf = SkewTrsf();
  const ModelData_Transformation t(trsf);
  const auto matrix = t.Matrix();
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) {
      // gp_Trsf counts rows and columns from 1 and its Value includes the scale factor, while
      // ModelData_Transformation counts from 0; hence the + 1 on one side only.
      EXPECT_NEAR(t.Value(row, column), trsf.Value(row + 1, column + 1), 1e-12) << row << "," << column;
      // The flat array has four values per row: row 1, column 3 (the Y translation) is element 1 *
      // 4 + 3 = 7. Both accessors must give the same number, so this comparison is exact.
      EXPECT_EQ(matrix[static_cast<std::size_t>(row * 4 + column)], t.Value(row, column));
    }
  }
  EXPECT_NEAR(t.ScaleFactor(), 2.5, 1e-12);
  const gp_XYZ p(0.3, -1.7, 2.2);
  gp_XYZ expected = p;
  // Transforms overwrites its argument, so it works on a copy and p stays usable for the call
  // under test.
  trsf.Transforms(expected);
  ExpectSamePoint(t.Transformed(p), expected);

  // A mirror through a point has a negative scale factor in gp_Trsf; the matrix still matches.
  gp_Trsf mirror;
  // Mirroring through (1, 2, 3) sends p to 2c - p: the linear part is minus the identity and the
  // last column is (2, 4, 6).
  mirror.SetMirror(gp_Pnt(1, 2, 3));
  const ModelData_Transformation m(mirror);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) {
      EXPECT_NEAR(m.Value(row, column), mirror.Value(row + 1, column + 1), 1e-12);
    }
  }
}

TEST(ModelDataTransformation, SettersBuildRowMajorMatrixWithScaleOnTheLinearPartOnly)
{
  ModelData_Transformation t;
  EXPECT_TRUE(t.IsIdentity());
  EXPECT_EQ(t.Matrix(), (std::array<double, 12>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}));

  t.SetTranslationPart(10, 20, 30);
  // A quarter turn about Z given row by row: X goes to Y.
  t.SetRotationPart(0, -1, 0, 1, 0, 0, 0, 0, 1);
  // The scale is set after the translation on purpose: it must multiply the nine rotation entries
  // (-1 becomes -2) and leave 10, 20, 30 alone. RotationPart still returns the unscaled entries.
  t.SetScaleFactor(2);
  EXPECT_FALSE(t.IsIdentity());
  EXPECT_EQ(t.Matrix(), (std::array<double, 12>{0, -2, 0, 10, 2, 0, 0, 20, 0, 0, 2, 30}));
  EXPECT_EQ(t.RotationPart(), (std::array<double, 9>{0, -1, 0, 1, 0, 0, 0, 0, 1}));
  // (1, 0, 0) turns to (0, 1, 0), grows to (0, 2, 0) and moves to (10, 22, 30). TransformedVector
  // stops before the move, as a direction has no position.
  ExpectSamePoint(t.Transformed(gp_XYZ(1, 0, 0)), gp_XYZ(10, 22, 30));
  ExpectSamePoint(t.TransformedVector(gp_XYZ(1, 0, 0)), gp_XYZ(0, 2, 0));

  // Rows run 0..2 and columns 0..3. Column 4 of row 0 would still fall inside the flat array of
  // 12, so each index needs its own check, not just the combined offset.
  EXPECT_THROW(t.Value(3, 0), Base_Exception);
  EXPECT_THROW(t.Value(0, 4), Base_Exception);
  EXPECT_THROW(t.Value(-1, 0), Base_Exception);
}

TEST(ModelDataTransformation, CompositionAppliesTheRightOperandFirst)
{
  ModelData_Transformation a;
  a.SetRotationPart(0, -1, 0, 1, 0, 0, 0, 0, 1);
  a.SetTranslationPart(1, 2, 3);
  a.SetScaleFactor(3);
  const ModelData_Transformation b(SkewTrsf());
  const gp_XYZ p(0.5, 0.25, -2);
  // Rotations about different axes do not commute, so checking both products shows up a swapped
  // operand order in either one.
  ExpectSamePoint((a * b).Transformed(p), a.Transformed(b.Transformed(p)));
  ExpectSamePoint((b * a).Transformed(p), b.Transformed(a.Transformed(p)));
  // Scale factors multiply under composition: 3 * 2.5 = 7.5. The product with an identity on the
  // right is compared exactly, so it may bring in no rounding.
  EXPECT_NEAR((a * b).ScaleFactor(), 7.5, 1e-12);
  EXPECT_EQ(a * ModelData_Transformation(), a);
}

TEST(ModelDataColor, ComponentsAreRgbaClampedToTheUnitRange)
{
  ModelData_Color color;
  EXPECT_EQ(color, ModelData_Color(0, 0, 0, 1));
  color.SetValue(0, 0.25f);
  color.SetValue(1, 0.5f);
  color.SetValue(2, 2.0f);
  color.SetValue(3, -1.0f);
  // 2.0 was cut to 1 and -1.0 to 0. The other values, 0.25 and 0.5, are exact in binary, which
  // allows comparison without a tolerance.
  EXPECT_EQ(color.Values(), (std::array<float, 4>{0.25f, 0.5f, 1.0f, 0.0f}));
  // Ordered comparisons with NaN are false, so a clamp written as two plain comparisons could let
  // it through. Alpha must read 0 afterwards, not NaN.
  color.SetValue(3, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(color.Alpha(), 0.0f);
  EXPECT_THROW(color.SetValue(4, 1.0f), Base_Exception);
  EXPECT_THROW(color.SetValue(-1, 1.0f), Base_Exception);
  EXPECT_THROW(color.Value(4), Base_Exception);
}

TEST(ModelDataAppearance, ToColorGivesTheColourOrTheMaterialDiffuseColour)
{
  const ModelData_Color sentinel(0, 0, 0, 1);

  ModelData_Color result = sentinel;
  // With neither a colour nor a material, ToColor returns false and the argument keeps its value,
  // so a caller may preload a fallback colour.
  EXPECT_FALSE(ModelData_Appearance().ToColor(result));
  EXPECT_EQ(result, sentinel);

  const ModelData_Color red(1, 0, 0, 0.2f);
  EXPECT_TRUE(ModelData_Appearance(red).ToColor(result));
  EXPECT_EQ(result, red);

  // The four colours all differ, so returning the wrong one would show. ToColor must give the
  // second, with its own alpha of 0.4; the fourth comes back as SpecularColor.
  const ModelData_Material material(ModelData_Color(0.1f, 0.1f, 0.1f, 0.9f), ModelData_Color(0, 0.5f, 1, 0.4f),
                                    ModelData_Color(0.3f, 0, 0, 1), ModelData_Color(1, 1, 1, 0.7f), 64);
  const ModelData_Appearance appearance(material);
  result = sentinel;
  EXPECT_TRUE(appearance.ToColor(result));
  EXPECT_EQ(result, ModelData_Color(0, 0.5f, 1, 0.4f));
  EXPECT_TRUE(appearance.HasMaterial());
  EXPECT_EQ(appearance.Material().Shininess(), 64.0f);
  EXPECT_EQ(appearance.Material().SpecularColor(), ModelData_Color(1, 1, 1, 0.7f));
}

TEST(ModelDataIndexedTriangleSet, AppendsPointsAndShiftsTheIndicesOfLaterCalls)
{
  ModelData_IndexedTriangleSet set;
  const double square[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  const std::int32_t two[] = {0, 1, 2, 0, 2, 3};
  // The counts are in points and in single indices, not in doubles or triangles: 12 doubles are 4
  // points, and 6 indices are 2 triangles.
  set.AddCoordinates(square, 4, two, 6);
  const double triangle[] = {5, 5, 5, 6, 5, 5, 5, 6, 5};
  // The trailing incomplete triangle (the last two values) is not kept.
  const std::int32_t one[] = {2, 1, 0, 0, 1};
  // Indices refer to the points of their own call. Four points are already stored, so 2, 1, 0
  // become 6, 5, 4, in the same order, which keeps the triangle's orientation.
  set.AddCoordinates(triangle, 3, one, 5);

  EXPECT_EQ(set.NumberOfPoints(), 7u);
  EXPECT_EQ(set.NumberOfTriangles(), 3u);
  std::int32_t a = 0, b = 0, c = 0;
  set.Triangle(2, a, b, c);
  EXPECT_EQ((std::vector<std::int32_t>{a, b, c}), (std::vector<std::int32_t>{6, 5, 4}));
  ExpectSamePoint(set.Point(6), gp_XYZ(5, 6, 5));
  EXPECT_THROW(set.Point(7), Base_Exception);
  EXPECT_THROW(set.Triangle(3, a, b, c), Base_Exception);
  EXPECT_FALSE(set.HasColors());

  // Copies share the data; a vertex set views it back as a triangle set.
  const ModelData_PolyVertexSet base = set;
  const ModelData_IndexedTriangleSet view(base);
  ASSERT_FALSE(view.IsNull());
  EXPECT_EQ(view.NumberOfTriangles(), 3u);
  // A default-constructed vertex set is null, and viewing it as a triangle set gives a null view
  // instead of an exception. Callers have to test IsNull after the conversion.
  EXPECT_TRUE(ModelData_IndexedTriangleSet(ModelData_PolyVertexSet()).IsNull());
}

TEST(ModelDataIndexedTriangleSet, RefusesIndicesOutsideTheirListAndChangesNothing)
{
  ModelData_IndexedTriangleSet set;
  const double points[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const std::int32_t good[] = {0, 1, 2};
  set.AddCoordinates(points, 3, good, 3);

  // Indices must be checked before they are shifted by the 3 stored points: -1 would become 2, a
  // valid point of the earlier call, and the mistake would go unnoticed. The value 3 is one past
  // the end of this call's own list.
  for (const std::int32_t bad : {3, -1}) {
    const std::int32_t indices[] = {0, 1, bad};
    EXPECT_THROW(set.AddCoordinates(points, 3, indices, 3), Base_Exception) << bad;
  }
  EXPECT_THROW(set.AddCoordinates(nullptr, 3, good, 3), Base_Exception);
  // The counts are still those of the first call, so a refused call has stored neither its points
  // nor its indices.
  EXPECT_EQ(set.NumberOfPoints(), 3u);
  EXPECT_EQ(set.NumberOfTriangles(), 1u);

  const ModelData_Color red(1, 0, 0);
  const std::int32_t badColor[] = {0, 1, 0};
  // The palette has one colour, so index 1 is out of range. Its place between two valid indices
  // shows that nothing is kept from the part before it, not even the palette entry.
  EXPECT_THROW(set.AddColors(&red, 1, badColor, 3), Base_Exception);
  EXPECT_FALSE(set.HasColors());
  EXPECT_TRUE(set.Colors().empty());
  // A null pointer is accepted when its count is 0, and the call then does nothing; with a count
  // of 3 it was refused above.
  set.AddCoordinates(nullptr, 0, nullptr, 0);
  EXPECT_EQ(set.NumberOfPoints(), 3u);
}

TEST(ModelDataIndexedTriangleSet, ColoursCornersInOrderFromTheFirstUncolouredOne)
{
  ModelData_IndexedTriangleSet set;
  const double points[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  const std::int32_t indices[] = {0, 1, 2, 1, 3, 2};
  set.AddCoordinates(points, 4, indices, 6);

  const ModelData_Color red(1, 0, 0);
  const std::int32_t firstTriangle[] = {0, 0, 0};
  // A corner is a position in the triangle index list, not a point: two triangles have corners 0
  // to 5, though they share points 1 and 2. This call covers corners 0 to 2.
  set.AddColors(&red, 1, firstTriangle, 3);
  ModelData_Color color;
  EXPECT_TRUE(set.CornerColor(2, color));
  EXPECT_EQ(color, red);
  // Corner 3 exists but has no colour yet, which is reported by false and not by an exception.
  EXPECT_FALSE(set.CornerColor(3, color));

  // The second call colours corners 3 to 5 with its own colours; the index past the last corner is ignored.
  const ModelData_Color palette[] = {ModelData_Color(0, 1, 0), ModelData_Color(0, 0, 1)};
  const std::int32_t rest[] = {1, 0, 1, 1};
  set.AddColors(palette, 2, rest, 4);
  EXPECT_EQ(set.Colors().size(), 3u);
  // Palette indices are shifted by the one colour already stored: 1, 0, 1 become 2, 1, 2. Corner 4
  // therefore has index 1, the first colour of the second palette.
  EXPECT_EQ(std::vector<std::int32_t>(set.ColorIndices().begin(), set.ColorIndices().end()),
            (std::vector<std::int32_t>{0, 0, 0, 2, 1, 2}));
  EXPECT_TRUE(set.CornerColor(4, color));
  EXPECT_EQ(color, ModelData_Color(0, 1, 0));
}

TEST(ModelDataIndexedTriangleSet, NormalsFollowTheCornerRuleOfColours)
{
  ModelData_IndexedTriangleSet set;
  const double points[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  const std::int32_t indices[] = {0, 1, 2, 1, 3, 2};
  set.AddCoordinates(points, 4, indices, 6);
  EXPECT_FALSE(set.HasNormals());

  const double up[] = {0, 0, 1};
  const std::int32_t first[] = {0, 0, 0};
  set.AddNormals(up, 1, first, 3);
  const double two[] = {0, 0, -1, 1, 0, 0};
  const std::int32_t rest[] = {1, 0, 1, 0}; // one index too many: ignored
  set.AddNormals(two, 2, rest, 4);
  ASSERT_TRUE(set.HasNormals());
  // Normals are stored as flat doubles, so three normals give 9, whereas Colors() counts whole
  // colours.
  EXPECT_EQ(set.Normals().size(), 9u);
  EXPECT_EQ(std::vector<std::int32_t>(set.NormalIndices().begin(), set.NormalIndices().end()),
            (std::vector<std::int32_t>{0, 0, 0, 2, 1, 2}));
  gp_XYZ normal;
  // The second call's indices 1, 0, 1 were shifted by one stored normal to 2, 1, 2. Corner 4 has
  // index 1, which is the first normal of that call.
  ASSERT_TRUE(set.CornerNormal(4, normal));
  ExpectSamePoint(normal, gp_XYZ(0, 0, -1));

  const std::int32_t bad[] = {1};
  ModelData_IndexedTriangleSet other;
  other.AddCoordinates(points, 4, indices, 6);
  // One normal allows index 0 alone. After this refusal and that of the null pointer, the set must
  // hold no normals at all, not merely no indices.
  EXPECT_THROW(other.AddNormals(up, 1, bad, 1), Base_Exception);
  EXPECT_THROW(other.AddNormals(nullptr, 1, first, 1), Base_Exception);
  EXPECT_FALSE(other.HasNormals());
  EXPECT_TRUE(other.Normals().empty());
  EXPECT_FALSE(other.CornerNormal(0, normal));
}

TEST(ModelDataIndexedTriangleSet, IndexChecksNameTheFirstIndexOutsideItsList)
{
  // Every index is checked whatever its place (the check runs over blocks), and the first one out is named.
  const double points[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // The two extreme values would expose a check that overflows or wraps when it adds to or
  // compares an index.
  const std::int32_t huge = std::numeric_limits<std::int32_t>::max();
  const std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
  for (const std::int32_t bad : {3, -1, huge, lowest}) {
    // 39 indices: whole triangles, but not whole blocks of 4 or 8, so the last ones are checked apart.
    for (const std::size_t at : {std::size_t(0), std::size_t(17), std::size_t(37)}) {
      std::vector<std::int32_t> indices(38, 1);
      indices[at] = bad;
      // The later bad value always differs from the first one, so the value in the message also
      // tells which of the two was found.
      indices.push_back(bad == 3 ? 4 : 3); // a second index out, later
      ModelData_IndexedTriangleSet set;
      try {
        set.AddCoordinates(points, 3, indices.data(), indices.size());
        ADD_FAILURE() << bad << " at " << at;
      } catch (const Base_Exception& error) {
        const std::string text = error.what();
        // The wording is part of what is checked, for example "point index -1 at position 17 is
        // outside 0..3-1". A change to the message has to be made here too.
        EXPECT_NE(text.find("point index " + std::to_string(bad) + " at position " + std::to_string(at) +
                            " is outside 0..3-1"),
                  std::string::npos)
            << text;
      }
      EXPECT_TRUE(set.IsEmpty());
    }
  }
  // No points: no index at all is allowed.
  const std::int32_t zero[] = {0, 0, 0};
  EXPECT_THROW(ModelData_IndexedTriangleSet().AddCoordinates(points, 0, zero, 3), Base_Exception);
}

TEST(ModelDataIndexedTriangleSet, VectorsAreTakenOverByAnEmptySetAndAppendedToAFilledOne)
{
  const Base_Vector<double> square = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  ModelData_IndexedTriangleSet set;
  Base_Vector<double> points = square;
  Base_Vector<std::int32_t> indices = {0, 1, 2, 0, 2, 3, 1}; // a trailing partial triangle
  // The buffer address is noted before the call: finding the same address in the set afterwards
  // proves that the storage was handed over and not copied.
  const double* storage = points.data();
  set.AddCoordinates(std::move(points), std::move(indices));
  // The set takes the vectors' storage: the caller's are left empty.
  EXPECT_TRUE(points.empty());  // NOLINT(bugprone-use-after-move)
  EXPECT_TRUE(indices.empty()); // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(set.Coordinates().data(), storage);
  EXPECT_EQ(std::vector<std::int32_t>(set.Indices().begin(), set.Indices().end()),
            (std::vector<std::int32_t>{0, 1, 2, 0, 2, 3}));

  // Into a set that holds points, the indices are shifted as with buffers.
  points = {5, 5, 5, 6, 5, 5, 5, 6, 5};
  indices = {2, 1, 0};
  set.AddCoordinates(std::move(points), std::move(indices));
  EXPECT_EQ(set.NumberOfPoints(), 7u);
  std::int32_t a = 0, b = 0, c = 0;
  set.Triangle(2, a, b, c);
  EXPECT_EQ((std::vector<std::int32_t>{a, b, c}), (std::vector<std::int32_t>{6, 5, 4}));

  // Normals: taken over, indices past the last corner dropped; then appended after the first ones.
  Base_Vector<double> normals = {0, 0, 1, 0, 0, -1};
  Base_Vector<std::int32_t> normalIndices = {0, 0, 0, 1, 1, 1};
  const double* normalStorage = normals.data();
  set.AddNormals(std::move(normals), std::move(normalIndices));
  EXPECT_EQ(set.Normals().data(), normalStorage);
  normals = {1, 0, 0};
  // Three triangles have 9 corners and 6 already have normals, so three of these four indices are
  // used. Two normals are stored, so index 0 becomes 2.
  normalIndices = {0, 0, 0, 0};
  set.AddNormals(std::move(normals), std::move(normalIndices));
  EXPECT_EQ(std::vector<std::int32_t>(set.NormalIndices().begin(), set.NormalIndices().end()),
            (std::vector<std::int32_t>{0, 0, 0, 1, 1, 1, 2, 2, 2}));

  // One colour for every corner without one.
  const std::int32_t first[] = {0, 0, 0};
  const ModelData_Color red(1, 0, 0), green(0, 1, 0);
  set.AddColors(&red, 1, first, 3);
  // Green becomes palette entry 1 and is given to corners 3 to 8 in one call. Equal colours are
  // not merged: adding red again below makes the palette three entries long.
  set.AddColor(green);
  set.AddColor(red); // no corner left: only the palette grows, as with AddColors
  EXPECT_EQ(std::vector<std::int32_t>(set.ColorIndices().begin(), set.ColorIndices().end()),
            (std::vector<std::int32_t>{0, 0, 0, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(set.Colors().size(), 3u);
  ModelData_Color color;
  ASSERT_TRUE(set.CornerColor(8, color));
  EXPECT_EQ(color, green);
}

TEST(ModelDataIndexedTriangleSet, RefusedVectorsStayWithTheCaller)
{
  ModelData_IndexedTriangleSet set;
  Base_Vector<double> points = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  Base_Vector<std::int32_t> indices = {0, 1, 3};
  // A refused vector is not moved from: the caller keeps it whole.
  EXPECT_THROW(set.AddCoordinates(std::move(points), std::move(indices)), Base_Exception);
  EXPECT_EQ(points.size(), 9u);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(indices.size(), 3u); // NOLINT(bugprone-use-after-move)
  EXPECT_TRUE(set.IsEmpty());
  // Four doubles are one point and a third of another. A length that is not a multiple of 3 is
  // refused, unlike a trailing partial triangle in the indices, which is dropped.
  Base_Vector<double> partial = {0, 0, 0, 1};
  indices = {};
  EXPECT_THROW(set.AddCoordinates(std::move(partial), std::move(indices)), Base_Exception);
  EXPECT_EQ(partial.size(), 4u); // NOLINT(bugprone-use-after-move)

  indices = {0, 1, 2};
  // The points refused earlier are passed again without being refilled, which works because the
  // failed call left them whole.
  set.AddCoordinates(std::move(points), std::move(indices));
  Base_Vector<double> normals = {0, 0, 1};
  Base_Vector<std::int32_t> normalIndices = {0, -1, 0};
  EXPECT_THROW(set.AddNormals(std::move(normals), std::move(normalIndices)), Base_Exception);
  EXPECT_EQ(normals.size(), 3u);       // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(normalIndices.size(), 3u); // NOLINT(bugprone-use-after-move)
  EXPECT_FALSE(set.HasNormals());
  Base_Vector<double> partialNormals = {0, 0};
  EXPECT_THROW(set.AddNormals(std::move(partialNormals), Base_Vector<std::int32_t>()), Base_Exception);
  EXPECT_TRUE(set.Normals().empty());
}

TEST(ModelDataPolyVertexSet, TellsAnUnsetAppearanceFromADefaultOne)
{
  ModelData_IndexedTriangleSet set;
  EXPECT_FALSE(set.HasAppearance());
  // Setting a default appearance counts as having one, so HasAppearance turns true although the
  // appearance carries nothing. Code that must know whether one was given has to ask
  // HasAppearance, not IsDefault.
  set.SetAppearance(ModelData_Appearance());
  EXPECT_TRUE(set.HasAppearance());
  EXPECT_TRUE(set.Appearance().IsDefault());
  set.SetAppearance(ModelData_Appearance(ModelData_Color(0, 0, 1)));
  EXPECT_EQ(set.Appearance(), ModelData_Appearance(ModelData_Color(0, 0, 1)));
  // A null vertex set has nothing to hold an appearance, so setting one throws instead of being
  // ignored.
  EXPECT_THROW(ModelData_PolyVertexSet().SetAppearance(ModelData_Appearance()), Base_Exception);
}

// Builds one triangle from points it holds through a shared buffer, as a reader's provider holds the
// entities it was made from.
class TriangleProvider : public ModelData_PolyRepresentationImpl::Provider
{
public:
  // The counter is held by reference, so it must outlive the provider and any representation that
  // still has the provider pending.
  TriangleProvider(std::shared_ptr<const std::vector<double>> source, int& feeds)
      : mySource(std::move(source)), myFeeds(feeds)
  {
  }

  void FeedMeshes(ModelData_PolyRepresentation& representation, const Base_ProgressStatus&) override
  {
    ++myFeeds;
    ModelData_IndexedTriangleSet set;
    const std::int32_t indices[] = {0, 1, 2};
    // The fixed indices 0, 1, 2 need at least three points, that is nine doubles in the source;
    // with fewer, AddCoordinates throws out of the feeding.
    set.AddCoordinates(mySource->data(), mySource->size() / 3, indices, 3);
    representation.Add(set);
  }

private:
  std::shared_ptr<const std::vector<double>> mySource;
  int& myFeeds;
};

TEST(ModelDataPolyRepresentation, FeedsEachProviderOnceOnFirstGetFromTheDataItHolds)
{
  int feeds = 0;
  auto source = std::make_shared<const std::vector<double>>(std::vector<double>{0, 0, 0, 1, 0, 0, 0, 1, 0});
  // A weak pointer does not keep the buffer alive, so expired() tells exactly when the last
  // provider has let go of it.
  std::weak_ptr<const std::vector<double>> watch = source;

  ModelData_PolyRepresentation representation;
  representation.AddProvider(std::make_shared<TriangleProvider>(source, feeds));
  representation.AddProvider(std::make_shared<TriangleProvider>(source, feeds));
  // A null provider is skipped: the pending count below is 2, not 3.
  representation.AddProvider(nullptr);
  source.reset(); // the owner lets go: the providers keep the data alive
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(feeds, 0);
  EXPECT_EQ(representation.NumberOfPendingProviders(), 2u);

  // Copies of a representation share their state. Get on the copy feeds both providers, and the
  // original then returns the same two meshes without feeding again.
  const ModelData_PolyRepresentation copy = representation;
  EXPECT_EQ(copy.Get().Size(), 2u);
  EXPECT_EQ(feeds, 2);
  EXPECT_EQ(representation.Get().Size(), 2u);
  EXPECT_EQ(feeds, 2);
  // Fed providers are released, and with them what they held; the meshes keep their own copy.
  EXPECT_TRUE(watch.expired());
  const ModelData_IndexedTriangleSet mesh(representation.Get()[1]);
  ASSERT_FALSE(mesh.IsNull());
  ExpectSamePoint(mesh.Point(2), gp_XYZ(0, 1, 0));

  // A provider added later feeds on the next Get, after the meshes already there.
  ModelData_IndexedTriangleSet direct;
  // A set added directly goes in at once, even an empty one. It takes index 2, and the mesh of the
  // provider added next gets index 3 when that one feeds.
  representation.Add(direct);
  representation.AddProvider(
      std::make_shared<TriangleProvider>(std::make_shared<const std::vector<double>>(9, 0.0), feeds));
  EXPECT_EQ(representation.Get().Size(), 4u);
  EXPECT_EQ(representation.Get()[2], direct);
  EXPECT_EQ(feeds, 3);
  EXPECT_THROW(representation.Get()[4], Base_Exception);
}

TEST(ModelDataPolyRepresentation, CancelledFeedingWaitsAndAFailingProviderIsNotAskedAgain)
{
  int feeds = 0;
  auto source = std::make_shared<const std::vector<double>>(std::vector<double>(9, 1.0));
  ModelData_PolyRepresentation representation;
  representation.AddProvider(std::make_shared<TriangleProvider>(source, feeds));

  Base_ProgressStatus cancelled;
  cancelled.Cancel();
  // A cancelled Get returns what is there, here nothing, and leaves the provider pending. The next
  // Get without cancellation feeds it.
  EXPECT_EQ(representation.Get(cancelled).Size(), 0u);
  EXPECT_EQ(representation.NumberOfPendingProviders(), 1u);
  EXPECT_EQ(representation.Get().Size(), 1u);

  struct Failing : ModelData_PolyRepresentationImpl::Provider {
    int calls = 0;
    void FeedMeshes(ModelData_PolyRepresentation&, const Base_ProgressStatus&) override
    {
      ++calls;
      throw std::runtime_error("no memory for the mesh");
    }
  };
  auto failing = std::make_shared<Failing>();
  representation.AddProvider(failing);
  // This provider is queued behind the failing one to show that a failure does not lose those
  // after it: the first Get throws, the second feeds this one and returns 1 + 1 = 2 meshes.
  representation.AddProvider(std::make_shared<TriangleProvider>(source, feeds));
  // The provider's exception reaches the caller with its own type. The provider is already off the
  // pending list by then, so its call count stays 1.
  EXPECT_THROW(representation.Get(), std::runtime_error);
  EXPECT_EQ(representation.Get().Size(), 2u);
  EXPECT_EQ(failing->calls, 1);
  EXPECT_EQ(feeds, 2);

  EXPECT_THROW(ModelData_PolyRepresentation(nullptr).Get(), Base_Exception);
}

TEST(ModelDataPolyRepresentation, AProviderAskingForTheShapesWhileFeedingIsNotFedTwice)
{
  struct Reentrant : ModelData_PolyRepresentationImpl::Provider {
    int calls = 0;
    void FeedMeshes(ModelData_PolyRepresentation& representation, const Base_ProgressStatus&) override
    {
      ++calls;
      representation.Add(ModelData_IndexedTriangleSet());
      // Get is called while the outer Get is still feeding this same provider. It has to return
      // without feeding it again, or the two would call each other without end.
      representation.Get();
    }
  };
  auto provider = std::make_shared<Reentrant>();
  ModelData_PolyRepresentation representation;
  representation.AddProvider(provider);
  EXPECT_EQ(representation.Get().Size(), 1u);
  EXPECT_EQ(provider->calls, 1);
}

// Records the walk as lines of text.
class RecordingVisitor : public ModelData_ModelVisitor
{
public:
  bool VisitEnter(const Handle(ModelData_Instance) & instance, const ModelData_Transformation& world,
                  bool isFirstVisit) override
  {
    // The line is recorded before returning true, and with true the walk goes on into the element.
    // Parts have no matching leave call, hence their single "P" line.
    Record("+I", instance, isFirstVisit, world);
    return true;
  }
  void VisitLeave(const Handle(ModelData_Instance) & instance) override { lines.push_back("-I " + Name(instance)); }
  bool VisitEnter(const Handle(ModelData_Assembly) & assembly, const ModelData_Transformation& world,
                  bool isFirstVisit) override
  {
    Record("+A", assembly, isFirstVisit, world);
    return true;
  }
  void VisitLeave(const Handle(ModelData_Assembly) & assembly) override { lines.push_back("-A " + Name(assembly)); }
  void VisitPart(const Handle(ModelData_Part) & part, const ModelData_Transformation& world, bool isFirstVisit) override
  {
    Record("P", part, isFirstVisit, world);
  }

  std::vector<std::string> lines;

private:
  static std::string Name(const Handle(ModelData_ElementTarget) & element)
  {
    // The C string belongs to a temporary that dies with this statement; the returned std::string
    // copies it first.
    return TCollection_AsciiString(element->Name()).ToCString();
  }
  void Record(const char* what, const Handle(ModelData_ElementTarget) & element, bool isFirstVisit,
              const ModelData_Transformation& world)
  {
    // The image of the origin is the translation of the world transformation. Its X alone is
    // printed, cut to an integer, so tests should place elements by whole X distances.
    const gp_XYZ origin = world.Transformed(gp_XYZ(0, 0, 0));
    lines.push_back(std::string(what) + " " + Name(element) + (isFirstVisit ? "" : " again") + " @" +
                    std::to_string(static_cast<int>(origin.X())));
  }
};

ModelData_PolyRepresentation UnitTriangle()
{
  // The triangle spans 0..1 in X and Y at Z = 0; the boxes expected from the summaries are derived
  // from these extents.
  ModelData_IndexedTriangleSet set;
  const double points[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const std::int32_t indices[] = {0, 1, 2};
  set.AddCoordinates(points, 3, indices, 3);
  ModelData_PolyRepresentation representation;
  representation.Add(set);
  return representation;
}

Handle(ModelData_Instance) Place(const char* name, double dx, const Handle(ModelData_ElementTarget) & element)
{
  Handle(ModelData_Instance) instance = new ModelData_Instance(name);
  // DownCast gives a null handle when the type does not fit, so a non-null result selects the part
  // overload. Anything else is tried as an assembly; passing an element of another kind would set
  // a null reference.
  if (const auto part = Handle(ModelData_Part)::DownCast(element)) {
    instance->SetReference(part);
  } else {
    instance->SetReference(Handle(ModelData_Assembly)::DownCast(element));
  }
  ModelData_Transformation t;
  t.SetTranslationPart(dx, 0, 0);
  instance->SetTransformation(t);
  return instance;
}

TEST(ModelDataModel, WalksSharedPartsWithWorldTransformationsAndCountsThemOnce)
{
  // root (x+100) -> top: bolt (x+1), bolt (x+2), sub (x+10) -> inner: bolt (x+3); the instance "sub"
  // stands twice in top.
  Handle(ModelData_Part) bolt = new ModelData_Part("bolt");
  bolt->AddRepresentation(UnitTriangle());
  Handle(ModelData_Assembly) inner = new ModelData_Assembly("inner");
  inner->AddInstance(Place("b3", 3, bolt));
  Handle(ModelData_Assembly) top = new ModelData_Assembly("top");
  top->AddInstance(Place("b1", 1, bolt));
  top->AddInstance(Place("b2", 2, bolt));
  const Handle(ModelData_Instance) sub = Place("sub", 10, inner);
  // The same instance handle is added twice. Both placements are walked, but the second visit is
  // marked as a repeat, and the summary counts the instance once.
  top->AddInstance(sub);
  top->AddInstance(sub);
  ModelData_Model model;
  model.AddRoot(Place("root", 100, top));

  RecordingVisitor visitor;
  model.Accept(visitor);
  // Positions add up along the path: 100 + 10 + 3 puts b3 at 113. The first-visit flag belongs to
  // the element, not the path, so b3 is new there while the bolt inside it is already a repeat.
  const std::vector<std::string> expected = {"+I root @100",
                                             "+A top @100",
                                             "+I b1 @101",
                                             "P bolt @101",
                                             "-I b1",
                                             "+I b2 @102",
                                             "P bolt again @102",
                                             "-I b2",
                                             "+I sub @110",
                                             "+A inner @110",
                                             "+I b3 @113",
                                             "P bolt again @113",
                                             "-I b3",
                                             "-A inner",
                                             "-I sub",
                                             "+I sub again @110",
                                             "+A inner again @110",
                                             "+I b3 again @113",
                                             "P bolt again @113",
                                             "-I b3",
                                             "-A inner",
                                             "-I sub",
                                             "-A top",
                                             "-I root"};
  EXPECT_EQ(visitor.lines, expected);

  const ModelData_ModelSummary summary = ModelData_ModelSummary::Of(model);
  // The walk above enters instances seven times, but sub and b3 are each entered twice, which
  // leaves five distinct ones.
  EXPECT_EQ(summary.instances, 5u); // root, b1, b2, sub, b3
  EXPECT_EQ(summary.assemblies, 2u);
  EXPECT_EQ(summary.parts, 1u);
  EXPECT_EQ(summary.meshes, 1u);
  EXPECT_EQ(summary.triangles, 1u);
  EXPECT_EQ(summary.points, 3u);
  ASSERT_EQ(summary.distinct_parts.size(), 1u);
  EXPECT_EQ(summary.distinct_parts[0], bolt);
  ASSERT_TRUE(summary.has_box);
  // The box holds the minimum corner, then the maximum. The nearest bolt stands at 101 and the
  // farthest at 113, and the triangle is 1 wide, so X runs from 101 to 114. The box covers all
  // placements, though the counts do not.
  EXPECT_EQ(summary.box, (std::array<double, 6>{101, 0, 0, 114, 1, 0}));
}

TEST(ModelDataModel, LengthUnitIsMillimetresUntilSetAndRefusesImpossibleValues)
{
  ModelData_Model model;
  EXPECT_EQ(model.LengthUnit(), 1.0);
  model.SetLengthUnit(25.4);
  for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
    // Zero, negative, NaN and infinite units raise std::invalid_argument, not Base_Exception. The
    // 25.4 read at the end shows both that no refused value was stored and that Clear keeps the
    // unit.
    EXPECT_THROW(model.SetLengthUnit(bad), std::invalid_argument) << bad;
  }
  model.Clear();
  EXPECT_EQ(model.LengthUnit(), 25.4);
}

TEST(ModelDataModel, WalkEndsAtACycleAndAnEmptyModelHasNoBox)
{
  Handle(ModelData_Assembly) loop = new ModelData_Assembly("loop");
  const Handle(ModelData_Instance) back = Place("back", 1, loop);
  // The assembly now contains an instance that refers back to it. The walk leaves out such an
  // instance altogether: the expected lines have no entry for "back".
  loop->AddInstance(back);
  ModelData_Model model;
  model.AddRoot(Place("root", 0, loop));
  // A null root is ignored, so the model still has one root.
  model.AddRoot(Handle(ModelData_ElementTarget)());
  EXPECT_EQ(model.NumberOfRoots(), 1u);

  RecordingVisitor visitor;
  model.Accept(visitor);
  EXPECT_EQ(visitor.lines, (std::vector<std::string>{"+I root @0", "+A loop @0", "-A loop", "-I root"}));
  back->ClearReference(); // handles do not release a cycle by themselves

  const ModelData_ModelSummary empty = ModelData_ModelSummary::Of(ModelData_Model());
  EXPECT_FALSE(empty.has_box);
  EXPECT_EQ(empty.instances + empty.assemblies + empty.parts, 0u);
}

TEST(ModelDataModel, SummaryRefusesMorePlacementsThanItsLimit)
{
  // Each level places the next twice: levels 2 + 4 + ... + 2^n instances from n + 1 elements.
  const auto reused = [](int levels) {
    Handle(ModelData_Part) leaf = new ModelData_Part("leaf");
    leaf->AddRepresentation(UnitTriangle());
    Handle(ModelData_ElementTarget) below = leaf;
    for (int level = 0; level < levels; ++level) {
      Handle(ModelData_Assembly) assembly = new ModelData_Assembly("level");
      const Handle(ModelData_Instance) twice = Place("twice", 1, below);
      // Adding one handle twice doubles the placements per level while adding a single distinct
      // instance. Three levels give 14 placements but only 3 instances.
      assembly->AddInstance(twice);
      assembly->AddInstance(twice);
      below = assembly;
    }
    ModelData_Model model;
    model.AddRoot(below);
    return model;
  };
  ModelData_SummaryLimits limits;
  // Exactly 14 placements are allowed and the same structure with a limit of 13 is refused, so the
  // limit itself is still permitted.
  limits.max_placements = 2 + 4 + 8;
  const ModelData_ModelSummary summary = ModelData_ModelSummary::Of(reused(3), limits);
  EXPECT_EQ(summary.instances, 3u);
  EXPECT_EQ(summary.depth, 3u);
  ASSERT_TRUE(summary.has_box);
  // Each of the three levels moves its content by 1 in X, so the triangle starts at 3.
  EXPECT_EQ(summary.box[0], 3);
  --limits.max_placements;
  EXPECT_THROW(ModelData_ModelSummary::Of(reused(3), limits), ModelData_SummaryLimitError);
}

TEST(ModelDataModel, WalksAndReleasesAStructureDeeperThanTheCallStackCouldHold)
{
  // A recursive walk or a chain of nested destructors would need stack frames for each of these
  // 100000 levels, so both walking and releasing have to work without recursion per level.
  constexpr int depth = 100000;
  Handle(ModelData_Part) leaf = new ModelData_Part("leaf");
  leaf->AddRepresentation(UnitTriangle());
  Handle(ModelData_ElementTarget) below = leaf;
  for (int level = 0; level < depth; ++level) {
    Handle(ModelData_Assembly) assembly = new ModelData_Assembly();
    assembly->AddInstance(Place("", 1, below));
    below = assembly;
  }
  {
    ModelData_Model model;
    model.AddRoot(below);
    // The model must be the last owner of the chain. If this handle were kept, leaving the block
    // would release nothing and the reference count below would not be 1.
    below.Nullify();
    const ModelData_ModelSummary summary = ModelData_ModelSummary::Of(model);
    EXPECT_EQ(summary.assemblies, static_cast<std::size_t>(depth));
    // Each level adds 1 in X, and whole numbers of this size are exact in a double, so the sum is
    // exactly 100000.
    EXPECT_EQ(summary.box[0], depth);
  }
  // The part, still held here, outlives the structure that was released around it.
  EXPECT_EQ(leaf->GetRefCount(), 1);
}

TEST(ModelDataModel, ElementsLiveOnTheHostHeap)
{
  // From here the next allocation fails. Both constructions below must report it as
  // std::bad_alloc, which also shows that a default triangle set allocates its data at once.
  quarn_SetAllocationFailureAfter(0);
  EXPECT_THROW(Handle(ModelData_Part)(new ModelData_Part("p")), std::bad_alloc);
  EXPECT_THROW(ModelData_IndexedTriangleSet(), std::bad_alloc);
  // This line must be reached whatever happens above, or later allocations would go on failing.
  // EXPECT_THROW does not leave the test when it fails, whereas an ASSERT would skip the reset.
  quarn_SetAllocationFailureAfter(-1);
}

} // namespace
} // namespace quarn::internal::test
