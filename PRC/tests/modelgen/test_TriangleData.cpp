// Triangle data of tessellations: the layout guessed from the first entries, and faces decoded by
// their descriptors (triangles, fans, strips, textured kinds), with every index checked.

#include "ModelGenTest_Entities.hxx"
#include <PRCModelG_TriangleDecoder.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

namespace quarn::internal::test {
namespace {

using Face_ = PRCSchema_TESS_Face;
using Indices = std::vector<std::int32_t>;

// The default of five points goes with the FivePoints() coordinates nearly all callers pass; a
// test with another coordinate list must give its own count.
Indices Decode(const PRCSchema_Handle& tess, std::size_t points = 5, PRCModelG_DecodedTriangles* out = nullptr)
{
  PRCModelG_DecodedTriangles result = PRCModelG_DecodeTriangles(Mut<PRCSchema_TESS_3D>(tess), points);
  // Copied into a plain vector before the move below empties the result, so the caller gets both
  // the indices and the full record.
  Indices indices(result.indices.begin(), result.indices.end());
  if (out) {
    *out = std::move(result);
  }
  return indices;
}

struct FirstEntriesCase {
  const char* what;
  std::vector<std::uint32_t> indexes;
  Indices expected;
};

TEST(ModelGenTriangles, FirstEntriesRuleChoosesTheLayoutAndChecksEveryIndex)
{
  // In "three values a vertex" entries 1 and 3 are both 9, which rules out pairs; entries 2, 5 and
  // 8 are 0, 3 and 6, so every third entry is a point. An entry is three times a point index: 30
  // becomes point 10, past the five points, and takes its whole triangle with it while the next
  // one stays.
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
  // Without a face the pair rule reads entries 1, 3 and 5, that is 6, 9 and 0, hence points 2, 3,
  // 0.
  EXPECT_EQ(Decode(Tess(FivePoints(), indexes, {}, true)), (Indices{2, 3, 0}));
  PRCModelG_DecodedTriangles result;
  // One face announcing two triangles makes all six entries points, since recalculated normals
  // leave one entry per vertex.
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
  // True means a vertex has no normal entry; false puts a normal entry ahead of its point.
  bool recalculate;
  Indices expected;
};

TEST(ModelGenTriangles, FacesAreDecodedByTheirDescriptors)
{
  // The sizes start with a count for each kind, and fans and strips add one length per run. With
  // sizes {1, 1, 4} the triangle takes entries 0, 3, 6 and the strip takes 6, 9, 12, 3, giving (2
  // 3 4) and (4 3 1).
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
    // Needed beside the indices, because the first-entries rule can give the same answer: {9, 0,
    // 9, 3, 9, 6} yields 0, 1, 2 either way.
    EXPECT_TRUE(result.by_face_descriptors);
  }
}

TEST(ModelGenTriangles, FacesOfUndescribedKindsKeepTheFirstEntriesRule)
{
  const std::vector<std::uint32_t> pairs = {0, 0, 3, 3, 6, 6};
  // Each kind stands next to a plain triangle face, so one undescribed face is enough to send the
  // whole tessellation back to the guess.
  for (std::uint32_t kind :
       {Face_::KindPolyface, 0x0010u, 0x0080u, Face_::KindPolyfaceTextured, 0x1000u, 0x8000u, 0x10000u}) {
    SCOPED_TRACE(kind);
    PRCModelG_DecodedTriangles result;
    const auto tess = Tess(FivePoints(), pairs, {Face({Face_::KindTriangles, 0, {1}}), Face({kind, 0, {1}})});
    EXPECT_EQ(Decode(tess, 5, &result), (Indices{0, 1, 2}));
    // The pairs decode to 0, 1, 2 under both rules, so this flag is what shows which one ran.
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
    // A dropped triangle was read whole but names a point out of range: 15 is point 5 of five.
    // Decoding goes on after it.
    std::size_t dropped;
    // A truncated face ran out of entries or sizes. What was complete before that point is kept,
    // so a strip of claimed length 0xFFFFFFFF over four entries still gives two triangles.
    std::size_t truncated;
  };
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
  // Green has an alpha of 128, so it shows whether the alpha of a cell is kept or replaced by 255.
  const PRCSchema_ColorCell green = PRCSchema_MakeColorCell(0, 255, 0, 128);
  const PRCSchema_ColorCell blue = PRCSchema_MakeColorCell(0, 0, 255);
  const PRCSchema_ColorCell white = PRCSchema_MakeColorCell(255, 255, 255);
  // A strip of four vertices gives the corners (v0 v1 v2) (v2 v1 v3); the face before it has no colours.
  FaceLayout plain{Face_::KindTriangles, 0, {1}};
  // Starts at entry 3, so its vertices are points 1 to 4, while its colours count from its own
  // first vertex and not from the start of the list.
  FaceLayout strip{Face_::KindStrips, 3, {1, 4}, 0, {}, {red, green, blue, white}};
  PRCModelG_DecodedTriangles result;
  EXPECT_EQ(Decode(Tess(FivePoints(), {0, 3, 6, 3, 6, 9, 12}, {Face(plain), Face(strip)}, true), 5, &result),
            (Indices{0, 1, 2, 1, 2, 3, 3, 2, 4}));
  // Faces without the rgba flag get full alpha. The 64-bit type keeps -1, meaning no colour, apart
  // from opaque white, 0xFFFFFFFF.
  const auto opaque = [](PRCSchema_ColorCell c) { return std::int64_t(c | 0xFF000000u); };
  EXPECT_EQ(std::vector<std::int64_t>(result.corner_colors.begin(), result.corner_colors.end()),
            (std::vector<std::int64_t>{-1, -1, -1, opaque(red), opaque(green), opaque(blue), opaque(blue),
                                       opaque(green), opaque(white)}));

  strip.rgba = true;
  Decode(Tess(FivePoints(), {0, 3, 6, 9},
              {Face({Face_::KindStrips, 0, {1, 4}, 0, {}, {red, green, blue, white}, true})}, true),
         5, &result);
  // Corner 1 is the second vertex of the strip; with the rgba flag its alpha of 128 must survive.
  EXPECT_EQ(result.corner_colors[1], std::int64_t(green));
}

// The rule of the decoder written plainly, as the oracle for its block loops: the vertices of each face
// one at a time, every kept triangle gathered, the corner lists made from them at the end.
struct Reference {
  struct Corner {
    // A value of -1 means none, or an index past its list.
    std::int64_t point, color, normal;
  };
  std::vector<Corner> kept; // three per kept triangle
  std::size_t dropped = 0;
  std::size_t truncated = 0;
  bool withNormals = false;

  void Add(const Corner& a, const Corner& b, const Corner& c)
  {
    // Only a bad point costs the triangle; a normal or colour of -1 is kept with it.
    if (a.point < 0 || b.point < 0 || c.point < 0) {
      ++dropped;
    } else {
      kept.insert(kept.end(), {a, b, c});
    }
  }

  // Works out the expected result in one of two ways: by walking the face descriptors when the
  // tessellation can be decoded by them, otherwise by the first-entries guess. Expect then
  // compares it with the decoder's output.
  static Reference Of(const PRCSchema_TESS_3D& tess, std::size_t points)
  {
    Reference r;
    const auto& I = tess.triangulated_indexes;
    // Zero when normals are to be recalculated, which leaves the expected normal list empty even
    // if coordinates are present.
    const std::size_t normals = tess.must_recalculate_normals ? 0 : tess.normal_coordinates.size() / 3;
    const auto point = [&](std::uint64_t entry) { return entry / 3 < points ? std::int64_t(entry / 3) : -1; };
    const auto normal = [&](std::uint64_t entry) { return entry / 3 < normals ? std::int64_t(entry / 3) : -1; };
    if (PRCModelG_IsDecodableByFaces(tess)) {
      r.withNormals = normals > 0;
      // The handles are dereferenced unchecked, so this loop relies on the condition above turning
      // away lists with a null descriptor.
      for (const PRCSchema_Handle& handle : tess.face_tessellations) {
        const auto& face = *PRCSchema_As<Face_>(handle);
        // Held in 64 bits so that a start near 0xFFFFFFFF plus a stride cannot wrap round and pass
        // the bounds check.
        std::uint64_t at = face.start_triangulated;
        // Both run on through all kinds of the face: ordinal picks the colour of the next vertex,
        // nextSize the next count or length.
        std::size_t ordinal = 0, nextSize = 0;
        std::uint64_t stride = 1;
        const auto vertex = [&](Corner& v) {
          // The whole vertex must fit before any of it is read. Its normal entry comes first, its
          // point last, and texture indices lie between: with a stride of 4, entries 0 and 3 of
          // the group are used.
          if (at + stride > I.size()) {
            return false;
          }
          v.point = point(I[at + stride - 1]);
          v.normal = tess.must_recalculate_normals ? -1 : normal(I[at]);
          v.color = -1;
          // A colour list shorter than the vertices leaves the remaining ones at -1.
          if (ordinal < face.vertex_colors.size()) {
            v.color = face.vertex_colors[ordinal] | (face.is_rgba ? 0u : 0xFF000000u);
          }
          at += stride;
          ++ordinal;
          return true;
        };
        const auto size = [&](std::uint64_t& value) {
          if (nextSize >= face.sizes_triangulated.size()) {
            return false;
          }
          value = face.sizes_triangulated[nextSize++];
          return true;
        };
        bool complete = true;
        // The data of a face lies in the order of the kind bits, lowest first, so another order
        // would hand counts and entries to the wrong kind. The first shortage ends the face.
        for (std::uint32_t kind = 1; kind <= 0x8000 && complete; kind <<= 1) {
          if ((face.used_entities_flag & kind) == 0) {
            continue;
          }
          const bool textured = kind >= Face_::KindPolyfaceTextured;
          // Entries per vertex: the point, a normal unless recalculated, and the texture indices
          // for textured kinds. Two texture indices with normals make 4.
          stride = (tess.must_recalculate_normals ? 1 : 2) + (textured ? face.number_of_texture_coordinate_indexes : 0);
          std::uint64_t count = 0;
          complete = size(count);
          const bool triangles = kind == Face_::KindTriangles || kind == Face_::KindTrianglesTextured;
          const bool strips = kind == Face_::KindStrips || kind == Face_::KindStripsTextured;
          for (std::uint64_t i = 0; i < count && complete; ++i) {
            // Triangles have no length in the sizes, so only their count is read; each fan or
            // strip takes its own length.
            std::uint64_t length = 3;
            if (!triangles) {
              complete = size(length);
            }
            std::vector<Corner> run;
            for (std::uint64_t v = 0; v < length && complete; ++v) {
              Corner c{};
              complete = vertex(c);
              if (complete) {
                run.push_back(c);
              }
            }
            // A triangle cut short is discarded, whereas a fan or strip cut short still goes on to
            // the loop below with the vertices it got.
            if (triangles) {
              if (complete) {
                r.Add(run[0], run[1], run[2]);
              }
              continue;
            }
            for (std::size_t v = 2; v < run.size(); ++v) {
              if (!strips) {
                r.Add(run[0], run[v - 1], run[v]);
              } else if (v % 2 == 0) {
                r.Add(run[v - 2], run[v - 1], run[v]);
              } else {
                // Odd steps swap the first two corners to keep the winding: vertices 0 to 3 give
                // (0 1 2) and then (2 1 3).
                r.Add(run[v - 1], run[v - 2], run[v]);
              }
            }
          }
        }
        // Counts a face at most once, and the next one is still decoded, as it has its own start.
        r.truncated += complete ? 0 : 1;
      }
      return r;
    }
    const std::size_t n = I.size();
    std::size_t first = 0, step = 0;
    if (n == 3) {
      // The test order matters: pairs are tried before triples, and a list fitting both is read as
      // pairs. Lists of 4 or 5 entries fit nothing.
      step = 1;
    } else if (n > 5 && I[1] != I[3] && I[3] != I[5]) {
      first = 1, step = 2;
    } else if (n > 8 && I[2] != I[5] && I[5] != I[8]) {
      first = 2, step = 3;
    } else {
      return r;
    }
    r.withNormals = normals > 0 && n > 3;
    std::vector<Corner> run;
    for (std::size_t i = first; i < n; i += step) {
      // The normal is the first entry of the group: for i = 5 and a step of 3 it is entry 3. A run
      // left with one or two corners at the end is ignored and not counted as dropped.
      run.push_back({point(I[i]), -1, step > 1 ? normal(I[i + 1 - step]) : -1});
      if (run.size() == 3) {
        r.Add(run[0], run[1], run[2]);
        run.clear();
      }
    }
    return r;
  }

  void Expect(const PRCModelG_DecodedTriangles& d) const
  {
    std::vector<std::int32_t> indices, normals;
    std::vector<std::int64_t> colors;
    // Colours are expected for all kept corners or for none. A colour seen only in dropped
    // triangles does not count, while one coloured corner makes the others appear as -1.
    const bool colored = std::any_of(kept.begin(), kept.end(), [](const Corner& c) { return c.color >= 0; });
    for (const Corner& c : kept) {
      indices.push_back(std::int32_t(c.point));
      if (withNormals) {
        normals.push_back(std::int32_t(c.normal));
      }
      if (colored) {
        colors.push_back(c.color);
      }
    }
    EXPECT_EQ(std::vector<std::int32_t>(d.indices.begin(), d.indices.end()), indices);
    EXPECT_EQ(std::vector<std::int32_t>(d.corner_normals.begin(), d.corner_normals.end()), normals);
    EXPECT_EQ(std::vector<std::int64_t>(d.corner_colors.begin(), d.corner_colors.end()), colors);
    EXPECT_EQ(d.dropped_triangles, dropped);
    EXPECT_EQ(d.truncated_faces, truncated);
  }
};

TEST(ModelGenTriangles, RandomFacesAndLayoutsDecodeAsTheirVerticesSay)
{
  // Faces of every decodable kind, with and without normal entries, texture indices and colours, starts
  // and sizes that run past the data, points and normals past their lists; and guessed layouts. Long
  // runs cross the decoder's blocks of corners.
  std::mt19937 random(16);
  // Gives 0 to n - 1; n must be at least 1, since 0 would wrap to the full 32-bit range.
  const auto below = [&](std::uint32_t n) { return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random); };
  const std::uint32_t kinds[] = {Face_::KindTriangles,         Face_::KindFans,         Face_::KindStrips,
                                 Face_::KindTrianglesTextured, Face_::KindFansTextured, Face_::KindStripsTextured};
  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE(round);
    const bool longRun = round % 50 == 0;
    const std::uint32_t points = 1 + below(6);
    std::vector<std::uint32_t> indexes(longRun ? 4000 + below(2000) : below(60));
    for (std::uint32_t& value : indexes) {
      // Every third round uses only the values 0 to 3, so neighbours often repeat and the guess
      // takes its different branches. Otherwise the range goes one point too far: with 5 points,
      // entries reach 17, which is point 5.
      value = below(round % 3 == 0 ? 4 : 3 * (points + 1));
    }
    std::vector<PRCSchema_Handle> faces;
    // No faces at all is a wanted outcome, as it leads to the guessed layouts.
    for (std::uint32_t f = 0, count = below(4); f < count; ++f) {
      // May start up to two entries past the end of the list.
      FaceLayout face(0, below(std::uint32_t(indexes.size()) + 3));
      for (std::uint32_t k = 0, used = 1 + below(3); k < used; ++k) {
        face.flag |= kinds[below(6)];
      }
      for (std::uint32_t k = 0, sizes = below(8); k < sizes; ++k) {
        // About one size in ten is close to the 32-bit limit, to run a face out of data in the
        // middle of a count or length.
        face.sizes.push_back(below(10) == 0 ? 0xFFFFFFF0u + below(16) : (longRun ? below(3000) : below(7)));
      }
      face.texture_indexes = below(3);
      if (below(3) == 0) {
        for (std::uint32_t k = 0, colors = below(14); k < colors; ++k) {
          face.colors.push_back(PRCSchema_MakeColorCell(below(256), below(256), below(256), below(256)));
        }
        face.rgba = below(2) == 1;
      }
      faces.push_back(Face(face));
    }
    std::vector<double> coordinates(3 * points, 1.0);
    PRCSchema_Handle tess = Tess(coordinates, indexes, faces, below(3) == 0);
    // At most three normals, often fewer than the entries refer to, so normals of -1 turn up among
    // kept corners.
    Mut<PRCSchema_TESS_3D>(tess).normal_coordinates.assign(3 * below(4), 0.5);
    const auto& t = Mut<PRCSchema_TESS_3D>(tess);
    Reference::Of(t, points).Expect(PRCModelG_DecodeTriangles(t, points));
  }
}

} // namespace
} // namespace quarn::internal::test
