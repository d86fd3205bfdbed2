// Triangle data of tessellations: the layout guessed from the first entries, and faces decoded by
// their descriptors (triangles, fans, strips, textured kinds), with every index checked.

#include "ModelGenTest_Entities.hxx"
#include <PRCModelG_TriangleDecoder.hxx>

#include <gtest/gtest.h>

namespace quarn::internal::test {
namespace {

using Face_ = PRCSchema_TESS_Face;
using Indices = std::vector<std::int32_t>;

Indices Decode(const PRCSchema_Handle& tess, std::size_t points = 5, PRCModelG_DecodedTriangles* out = nullptr)
{
  PRCModelG_DecodedTriangles result = PRCModelG_DecodeTriangles(Mut<PRCSchema_TESS_3D>(tess), points);
  // Copied before the result is moved into `out`, because its index list cannot be relied on after
  // the move.
  Indices indices(result.indices.begin(), result.indices.end());
  if (out) {
    *out = std::move(result);
  }
  return indices;
}

// `indexes` holds offsets into the coordinates and `expected` holds point numbers, so a 6 on the
// left is a 2 on the right.
struct FirstEntriesCase {
  const char* what;
  std::vector<std::uint32_t> indexes;
  Indices expected;
};

TEST(ModelGenTriangles, FirstEntriesRuleChoosesTheLayoutAndChecksEveryIndex)
{
  // In a pair the second entry names the point, in a triple the third. In the case with 30, the
  // pairs name points 0, 1 and 10; there are five points, so that triangle is dropped and 3, 6, 9
  // after it gives (1, 2, 3).
  const FirstEntriesCase cases[] = {
      {"three values", {0, 3, 6}, {0, 1, 2}},
      {"two values a vertex", {0, 0, 3, 3, 6, 6}, {0, 1, 2}},
      {"three values a vertex", {9, 9, 0, 9, 9, 3, 9, 9, 6}, {0, 1, 2}},
      {"index not divisible by 3 rounds down", {1, 5, 8}, {0, 1, 2}},
      {"too short for the pair branch", {0, 3, 6, 9}, {}},
      {"too short for the triple branch", {0, 0, 0, 0, 0, 0, 0, 0}, {}},
      {"no branch applies", {0, 0, 0, 0, 0, 0, 0, 0, 0}, {}},
      {"trailing partial triangle dropped", {0, 0, 3, 3, 6, 6, 0, 9}, {0, 1, 2}},
      {"point past the coordinates drops its triangle", {0, 0, 3, 3, 6, 30, 3, 3, 6, 6, 9, 9}, {1, 2, 3}},
      {"huge index", {0, 0, 3, 0xFFFFFFFFu, 6, 6}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Decode(Tess(FivePoints(), c.indexes)), c.expected);
  }
}

TEST(ModelGenTriangles, PointIndicesOnlyWhenNormalsAreRecalculated)
{
  // The layout of the tessellated cube of the fixtures: point indices alone, which the first-entries
  // rule takes for pairs (one triangle instead of two here).
  const std::vector<std::uint32_t> indexes = {0, 6, 9, 9, 3, 0};
  // Without faces the entries are taken as pairs: the second ones are 6, 9, 0, hence points 2, 3,
  // 0.
  EXPECT_EQ(Decode(Tess(FivePoints(), indexes, {}, true)), (Indices{2, 3, 0}));
  PRCModelG_DecodedTriangles result;
  // With a descriptor for two triangles, all six entries count as points: 0, 6, 9 and 9, 3, 0
  // become (0, 2, 3) and (3, 1, 0).
  EXPECT_EQ(Decode(Tess(FivePoints(), indexes, {Face({Face_::KindTriangles, 0, {2}})}, true), 5, &result),
            (Indices{0, 2, 3, 3, 1, 0}));
  EXPECT_TRUE(result.by_face_descriptors);
  EXPECT_EQ(result.dropped_triangles, 0u);
  EXPECT_EQ(result.truncated_faces, 0u);
}

struct FaceCase {
  const char* what;
  std::vector<std::uint32_t> indexes;
  std::vector<FaceLayout> faces;
  // When true, a vertex has no normal entry. When false, the normal comes first, so 9, 0 is normal
  // 9 followed by point 0.
  bool recalculate;
  Indices expected;
};

TEST(ModelGenTriangles, FacesAreDecodedByTheirDescriptors)
{
  // Sizes are consumed kind by kind: a number of triangles, or a number of fans or strips followed
  // by the length of each. In the mixed case {1, 1, 4} is one triangle and then one strip of four
  // vertices. Its entries 6, 9, 12, 3 are points 2, 3, 4, 1 and give (2, 3, 4) and (4, 3, 1), the
  // second triangle with its first two vertices swapped round to keep the orientation.
  const FaceCase cases[] = {
      {"triangles with normals", {9, 0, 9, 3, 9, 6}, {{Face_::KindTriangles, 0, {1}}}, false, {0, 1, 2}},
      {"fan of five vertices", {0, 3, 6, 9, 12}, {{Face_::KindFans, 0, {1, 5}}}, true, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
      {"strip keeps one orientation",
       {0, 3, 6, 9, 12},
       {{Face_::KindStrips, 0, {1, 5}}},
       true,
       {0, 1, 2, 2, 1, 3, 2, 3, 4}},
      {"two strips with normals",
       {0, 0, 0, 3, 0, 6, 0, 9, 0, 3, 0, 6, 0, 12},
       {{Face_::KindStrips, 0, {2, 4, 3}}},
       false,
       {0, 1, 2, 2, 1, 3, 1, 2, 4}},
      {"textured triangles skip their texture indices",
       {9, 7, 7, 0, 9, 7, 7, 3, 9, 7, 7, 6},
       {{Face_::KindTrianglesTextured, 0, {1}, 2}},
       false,
       {0, 1, 2}},
      {"textured fan",
       {99, 0, 99, 3, 99, 6, 99, 9},
       {{Face_::KindFansTextured, 0, {1, 4}, 1}},
       true,
       {0, 1, 2, 0, 2, 3}},
      {"kinds in the order of their bits: triangles then strips",
       {0, 3, 6, 6, 9, 12, 3},
       {{Face_::KindTriangles | Face_::KindStrips, 0, {1, 1, 4}}},
       true,
       {0, 1, 2, 2, 3, 4, 4, 3, 1}},
      {"faces start where their descriptors say",
       {6, 9, 12, 0, 3, 6},
       {{Face_::KindTriangles, 3, {1}}, {Face_::KindTriangles, 0, {1}}},
       true,
       {0, 1, 2, 2, 3, 4}},
      {"a wire-only face adds nothing", {0, 3, 6}, {{0, 0, {}}, {Face_::KindTriangles, 0, {1}}}, true, {0, 1, 2}},
      {"fans of fewer than three vertices make no triangle", {0, 3, 6, 9}, {{Face_::KindFans, 0, {2, 2, 2}}}, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<PRCSchema_Handle> faces;
    for (const FaceLayout& layout : c.faces) {
      faces.push_back(Face(layout));
    }
    PRCModelG_DecodedTriangles result;
    EXPECT_EQ(Decode(Tess(FivePoints(), c.indexes, faces, c.recalculate), 5, &result), c.expected);
    // Guards against a case passing because the first-entries rule happened to give the same
    // triangles.
    EXPECT_TRUE(result.by_face_descriptors);
  }
}

TEST(ModelGenTriangles, FacesOfUndescribedKindsKeepTheFirstEntriesRule)
{
  const std::vector<std::uint32_t> pairs = {0, 0, 3, 3, 6, 6};
  for (std::uint32_t kind :
       {Face_::KindPolyface, 0x0010u, 0x0080u, Face_::KindPolyfaceTextured, 0x1000u, 0x8000u, 0x10000u}) {
    SCOPED_TRACE(kind);
    PRCModelG_DecodedTriangles result;
    // The first face could be decoded by itself, but one face of an undescribed kind sends the
    // whole tessellation back to the first-entries rule, which reads the pairs as one triangle.
    const auto tess = Tess(FivePoints(), pairs, {Face({Face_::KindTriangles, 0, {1}}), Face({kind, 0, {1}})});
    EXPECT_EQ(Decode(tess, 5, &result), (Indices{0, 1, 2}));
    EXPECT_FALSE(result.by_face_descriptors);
  }
  // A null descriptor among the faces leaves the layout undescribed too.
  auto tess = Tess(FivePoints(), pairs, {Face({Face_::KindTriangles, 0, {1}})});
  Mut<PRCSchema_TESS_3D>(tess).face_tessellations.push_back(PRCSchema_Handle());
  EXPECT_EQ(Decode(tess), (Indices{0, 1, 2}));
}

TEST(ModelGenTriangles, BadDescriptorsNeverReadOutsideTheLists)
{
  struct Case {
    const char* what;
    std::vector<std::uint32_t> indexes;
    FaceLayout face;
    Indices expected;
    // Counts triangles that name a missing point, while `truncated` counts faces that ask for more
    // than the data or sizes hold. An entry of 15 is point 5, one past the last of five, so it
    // drops a triangle without truncating its face.
    std::size_t dropped;
    std::size_t truncated;
  };
  // Whole triangles found before the data ends are kept. A strip claiming 0xFFFFFFFF vertices over
  // 0, 3, 6, 9 gives the two triangles its four real vertices make, and its face counts as
  // truncated once.
  const Case cases[] = {
      {"point past the coordinates", {0, 3, 15, 0, 3, 6}, {Face_::KindTriangles, 0, {2}}, {0, 1, 2}, 1, 0},
      {"data shorter than its count", {0, 3, 6, 9}, {Face_::KindTriangles, 0, {2}}, {0, 1, 2}, 0, 1},
      {"hostile triangle count", {0, 3, 6}, {Face_::KindTriangles, 0, {0xFFFFFFFFu}}, {0, 1, 2}, 0, 1},
      {"hostile fan count", {0, 3, 6}, {Face_::KindFans, 0, {0xFFFFFFFFu, 3}}, {0, 1, 2}, 0, 1},
      {"hostile strip length", {0, 3, 6, 9}, {Face_::KindStrips, 0, {1, 0xFFFFFFFFu}}, {0, 1, 2, 2, 1, 3}, 0, 1},
      {"sizes missing", {0, 3, 6}, {Face_::KindTriangles | Face_::KindFans, 0, {1}}, {0, 1, 2}, 0, 1},
      {"start past the data", {0, 3, 6}, {Face_::KindTriangles, 0xFFFFFFF0u, {1}}, {}, 0, 1},
      {"hostile texture index count", {0, 3, 6}, {Face_::KindTrianglesTextured, 0, {1}, 0xFFFFFFFFu}, {}, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PRCModelG_DecodedTriangles result;
    EXPECT_EQ(Decode(Tess(FivePoints(), c.indexes, {Face(c.face)}, true), 5, &result), c.expected);
    EXPECT_EQ(result.dropped_triangles, c.dropped);
    EXPECT_EQ(result.truncated_faces, c.truncated);
  }
}

TEST(ModelGenTriangles, VertexColoursFollowTheVerticesOfTheirFace)
{
  const PRCSchema_ColorCell red = PRCSchema_MakeColorCell(255, 0, 0);
  const PRCSchema_ColorCell green = PRCSchema_MakeColorCell(0, 255, 0, 128);
  const PRCSchema_ColorCell blue = PRCSchema_MakeColorCell(0, 0, 255);
  const PRCSchema_ColorCell white = PRCSchema_MakeColorCell(255, 255, 255);
  // A strip of four vertices gives the corners (v0 v1 v2) (v2 v1 v3); the face before it has no colours.
  FaceLayout plain{Face_::KindTriangles, 0, {1}};
  FaceLayout strip{Face_::KindStrips, 3, {1, 4}, 0, {}, {red, green, blue, white}};
  PRCModelG_DecodedTriangles result;
  EXPECT_EQ(Decode(Tess(FivePoints(), {0, 3, 6, 3, 6, 9, 12}, {Face(plain), Face(strip)}, true), 5, &result),
            (Indices{0, 1, 2, 1, 2, 3, 3, 2, 4}));
  // A face not marked rgba has its alpha forced to 255, so green's 128 is not expected here. The
  // 64-bit type keeps the -1 of an uncoloured corner apart from opaque white, which has the same
  // 32 bits.
  const auto opaque = [](PRCSchema_ColorCell c) { return std::int64_t(c | 0xFF000000u); };
  // Colours are listed by corner, not by vertex: three times -1 for the plain face, then v0 v1 v2
  // and v2 v1 v3 of the strip, so blue and green appear twice.
  EXPECT_EQ(std::vector<std::int64_t>(result.corner_colors.begin(), result.corner_colors.end()),
            (std::vector<std::int64_t>{-1, -1, -1, opaque(red), opaque(green), opaque(blue), opaque(blue),
                                       opaque(green), opaque(white)}));

  strip.rgba = true;
  Decode(Tess(FivePoints(), {0, 3, 6, 9},
              {Face({Face_::KindStrips, 0, {1, 4}, 0, {}, {red, green, blue, white}, true})}, true),
         5, &result);
  // Marked rgba, the cell keeps its own alpha: corner 1 is v1, green with 128.
  EXPECT_EQ(result.corner_colors[1], std::int64_t(green));
}

} // namespace
} // namespace quarn::internal::test
