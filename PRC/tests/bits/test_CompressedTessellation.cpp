// Compressed tessellations (type 173): the writer's arithmetic, the rebuilt meshes of small entities
// written here, and the refusal of hostile data (its array forms are tested with the compressed arrays).

#include <Base_Reader.hxx>
#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_PolyRepresentation.hxx>
#include <PRCBase_Exception.hxx>
#include <PRCExport_ConverterExportedFactory.hxx>
#include <PRCModelG_PolyRepresentationProvider.hxx>
#include <PRCRM_CompressedTessellation.hxx>
#include <PRCRM_Parser.hxx>
#include <PRCSchema_ASM_FileStructureTessellation.hxx>
#include <PRCSchema_TESS_3D_Compressed.hxx>
#include <PRCTest_FileBuilder.hxx>
#include <PRCTest_Support.hxx>
#include <QuarnTest_Helpers.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace quarn::internal::test {
namespace {

using Decoder = PRCRM_CompressedTessellationDecoder;

void SignedField(BitWriter& w, std::int32_t value, int width)
{
  const auto magnitude = static_cast<std::uint32_t>(value < 0 ? -static_cast<std::int64_t>(value) : value);
  w.Bits(value < 0 ? 1 : 0, 1);
  w.Bits(magnitude, width - 1);
}

void Float32(BitWriter& w, float value)
{
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 4; ++i) {
    w.Character(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
}

// An entity written with every array in its plain form.
struct Entity {
  double tolerance = 0.001;
  float origin[3] = {0, 0, 0};
  std::vector<std::int32_t> points; // three values an encoded point
  std::vector<std::uint8_t> edge_status;
  std::vector<std::int32_t> faces; // one per triangle
  std::vector<std::uint8_t> reference_flags;
  std::vector<std::int32_t> references; // at most 3: stored plainly
  bool recalculate = true;
  std::vector<std::uint8_t> reversed;
  std::uint8_t angle_bits = 4;
  std::vector<std::uint8_t> normal_bits;
  std::vector<std::uint16_t> angles;
  std::vector<std::uint8_t> planar;
  std::vector<std::uint16_t> styles;
  int point_width = 16;
  // The texture block, written when `texture` is set: one bit a textured corner, packed low bit first;
  // the word count and the bits used in the last word follow the bits unless given.
  bool texture = false;
  std::vector<std::uint8_t> texture_bits;
  int texture_words = -1;
  int texture_last_bits = -1;
  std::vector<std::uint32_t> texture_references;
  double texture_tolerance = 0;
  std::vector<float> texture_parameters;
  std::vector<std::uint8_t> face_has_texture; // empty: all faces

  BitWriter Write() const
  {
    BitWriter w;
    w.Boolean(true).Boolean(true).Double(tolerance);
    for (float c : origin) {
      Float32(w, c);
    }
    w.Boolean(false).Unsigned(static_cast<std::uint32_t>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
      w.Character(static_cast<std::uint8_t>(point_width));
    }
    for (std::int32_t v : points) {
      SignedField(w, v, point_width);
    }
    w.Boolean(false).Unsigned(static_cast<std::uint32_t>(edge_status.size()));
    for (std::uint8_t s : edge_status) {
      w.Character(s);
    }
    Indices(w, faces, true);
    w.Unsigned(static_cast<std::uint32_t>(reference_flags.size()));
    for (std::uint8_t f : reference_flags) {
      w.Boolean(f != 0);
    }
    Indices(w, references, false);
    w.Boolean(recalculate);
    if (recalculate) {
      for (std::uint8_t r : reversed) {
        w.Boolean(r != 0);
      }
      w.Double(30).Character(0);
    } else {
      w.Character(angle_bits).Unsigned(static_cast<std::uint32_t>(normal_bits.size()));
      for (std::uint8_t b : normal_bits) {
        w.Boolean(b != 0);
      }
      w.Boolean(false).Unsigned(static_cast<std::uint32_t>(angles.size()));
      for (std::uint16_t a : angles) {
        w.Character(static_cast<std::uint8_t>(a)).Character(static_cast<std::uint8_t>(a >> 8));
      }
      for (std::uint8_t p : planar) {
        w.Boolean(p != 0);
      }
    }
    w.Boolean(false); // no point colours
    w.Boolean(false); // one line attribute per face
    w.Boolean(false).Unsigned(static_cast<std::uint32_t>(styles.size()));
    for (std::uint16_t s : styles) {
      w.Character(static_cast<std::uint8_t>(s)).Character(static_cast<std::uint8_t>(s >> 8));
    }
    w.Boolean(!texture);
    if (texture) {
      WriteTexture(w);
    }
    w.Boolean(false); // no behaviours
    return w;
  }

  void WriteTexture(BitWriter& w) const
  {
    const std::size_t n = texture_bits.size();
    const auto words = static_cast<std::uint32_t>(texture_words >= 0 ? texture_words : (n + 31) / 32);
    w.Unsigned(words);
    for (std::size_t byte = 0; byte < 4 * std::size_t(words); ++byte) {
      std::uint8_t c = 0;
      for (std::size_t i = 0; i < 8 && 8 * byte + i < n; ++i) {
        c = static_cast<std::uint8_t>(c | (texture_bits[8 * byte + i] << i));
      }
      w.Character(c);
    }
    w.Unsigned(static_cast<std::uint32_t>(texture_last_bits >= 0 ? texture_last_bits : n % 32));
    w.Unsigned(static_cast<std::uint32_t>(texture_references.size()));
    for (std::uint32_t r : texture_references) {
      int width = 0;
      while (width < 31 && (r >> width) != 0) {
        ++width;
      }
      w.Bits(static_cast<std::uint64_t>(width), 5).Bits(r, width);
    }
    w.Double(texture_tolerance).Unsigned(static_cast<std::uint32_t>(texture_parameters.size()));
    for (float p : texture_parameters) {
      Float32(w, p);
    }
    w.Boolean(face_has_texture.empty());
    for (std::uint8_t f : face_has_texture) {
      w.Boolean(f != 0);
    }
  }

  // A compressed index array in plain form: widths of 12 bits, values as differences.
  static void Indices(BitWriter& w, const std::vector<std::int32_t>& values, bool withFlag)
  {
    if (withFlag) {
      w.Boolean(false);
    }
    w.Unsigned(static_cast<std::uint32_t>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
      w.Character(i == 0 ? 12 : 0);
    }
    std::int32_t previous = 0;
    for (std::int32_t v : values) {
      SignedField(w, v - previous, 12);
      previous = v;
    }
  }
};

// The two triangles of the worked example: a right triangle at the origin and a neighbour grown
// through its edge 1-2.
Entity TwoTriangles()
{
  Entity e;
  e.points = {0, 0, 0, 1000, 0, 0, -500, 1000, 0, 0, -707, 0};
  e.edge_status = {2, 0};
  e.faces = {0, 0};
  e.reference_flags = {0, 0, 0, 0};
  e.reversed = {1, 0};
  return e;
}

struct Read173 {
  explicit Read173(const BitWriter& w) : reader(w) { entity = reader.Read(PRCSchema_TESS_3D_Compressed::TypeCode); }
  const PRCSchema_TESS_3D_Compressed& Tess() const { return *PRCSchema_As<PRCSchema_TESS_3D_Compressed>(entity); }
  StreamReader reader;
  PRCSchema_Handle entity;
};

TEST(CompressedTessellation, LengthIsTheWritersNewtonRootOfTheSinglePrecisionSquare)
{
  EXPECT_EQ(Decoder::Length(3, 4, 0), 5.0);
  EXPECT_EQ(Decoder::Length(1, 0, 0), 1.0);
  EXPECT_EQ(Decoder::Length(0, 0, 0), -1.0);
  EXPECT_EQ(Decoder::Length(1e300, 0, 0), -1.0); // the square does not fit in single precision
  // The square is rounded to single precision first: 1 + 2^-30 squares to exactly 1.
  EXPECT_EQ(Decoder::Length(1 + std::ldexp(1.0, -30), 0, 0), 1.0);
  // For an input whose single-precision square is not a perfect square, the result is that square's
  // double root, not the root of the double square.
  const double x = 0.1;
  const double expected = std::sqrt(static_cast<double>(static_cast<float>(x * x)));
  EXPECT_NEAR(Decoder::Length(x, 0, 0), expected, 1e-17);
  EXPECT_NE(Decoder::Length(x, 0, 0), x);
  // The writer's steps as written, every quotient divided, against the decoder's (whose first step
  // below 2 knows its quotient) over squares of every exponent.
  const auto writersRoot = [](float square) {
    std::uint32_t bits;
    std::memcpy(&bits, &square, sizeof bits);
    const std::uint32_t e = (bits >> 23) & 0xFF;
    if (e > 127) {
      bits = (bits & ~(0xFFu << 23)) | (((e - 127) / 2 + 127) << 23);
    }
    float start;
    std::memcpy(&start, &bits, sizeof start);
    const double target = square;
    double x0 = start;
    double x1 = (x0 + target / x0) / 2;
    for (int i = 1; x1 != x0; ++i) {
      if (i == 100) {
        return -1.0;
      }
      x0 = x1;
      x1 = (x0 + target / x0) / 2;
    }
    return x1;
  };
  for (double v = 1e-19; v < 1e19; v *= 1.0137) {
    const float square = static_cast<float>(v * v);
    ASSERT_EQ(Decoder::Length(v, 0, 0), writersRoot(square)) << v;
  }
  // Taylor cosine and sine, the upper half through the complement.
  EXPECT_EQ(Decoder::Cosine(0), 1.0);
  EXPECT_EQ(Decoder::Sine(0), 0.0);
  EXPECT_EQ(Decoder::Cosine(M_PI / 2), Decoder::Sine(M_PI / 2 - M_PI / 2));
  EXPECT_NEAR(Decoder::Sine(0.5), std::sin(0.5), 1e-6);
  EXPECT_NE(Decoder::Sine(0.5), std::sin(0.5));
}

TEST(CompressedTessellation, TwoTrianglesRebuildAsTheWorkedExample)
{
  const Read173 read(TwoTriangles().Write());
  const PRCRM_CompressedMesh& mesh = read.Tess().mesh;
  ASSERT_EQ(mesh.points.size(), 12u);
  const double expected[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0.5 + 0.707 * std::sqrt(0.5), 0.5 + 0.707 * std::sqrt(0.5),
                               0};
  for (int i = 0; i < 12; ++i) {
    EXPECT_NEAR(mesh.points[i], expected[i], 1e-6) << i;
  }
  EXPECT_EQ(mesh.triangles, (Base_Vector<std::int32_t>{0, 1, 2, 1, 3, 2}));
  EXPECT_FALSE(mesh.HasLeftovers());
  // Flat normals of the emitted winding: both triangles face +Z.
  ASSERT_EQ(mesh.corner_normals.size(), 6u);
  for (std::int32_t n : mesh.corner_normals) {
    EXPECT_NEAR(mesh.normals[3 * n + 2], 1.0, 1e-12);
  }
  EXPECT_LT(read.reader.view.BitsLeft(), 8u) << "the entity ends after its behaviours flag";
}

TEST(CompressedTessellation, EncodedNormalsDecideTheWinding)
{
  Entity e = TwoTriangles();
  e.recalculate = false;
  e.planar = {1};
  // Face 0 is planar: only corner t0 of triangle 0 reads a normal: not multiple, then rev, xrev, yrev;
  // theta 0 and phi pi/2 make it the frame's Z, (0, 0, 1) or, reversed, (0, 0, -1).
  e.angles = {0, 15};
  for (bool reverse : {false, true}) {
    SCOPED_TRACE(reverse ? "reversed" : "as encoded");
    // Reversed, triangle 0 is emitted (0, 2, 1); its open left edge is then (0, 2), and the grown
    // triangle lies beyond it.
    e.normal_bits = {0, reverse, 0, 0};
    const Read173 read(e.Write());
    const PRCRM_CompressedMesh& mesh = read.Tess().mesh;
    EXPECT_FALSE(mesh.HasLeftovers());
    ASSERT_EQ(mesh.triangles.size(), 6u);
    if (!reverse) {
      EXPECT_EQ(mesh.triangles, (Base_Vector<std::int32_t>{0, 1, 2, 1, 3, 2}));
    } else {
      EXPECT_EQ(mesh.triangles[0], 0);
      EXPECT_EQ(mesh.triangles[1], 2);
      EXPECT_EQ(mesh.triangles[2], 1);
    }
    ASSERT_EQ(mesh.normals.size(), 3u) << "one normal, shared by the face";
    EXPECT_NEAR(mesh.normals[2], reverse ? -1.0 : 1.0, 1e-12);
    // Emitted triangles wind counter-clockwise about their normal.
    for (std::size_t t = 0; t < 2; ++t) {
      const auto p = [&](int c) {
        const double* q = mesh.points.data() + 3 * mesh.triangles[3 * t + c];
        return std::array<double, 3>{q[0], q[1], q[2]};
      };
      const auto a = p(0), b = p(1), c = p(2);
      const double z = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
      EXPECT_GT(z * mesh.normals[2], 0) << "triangle " << t;
    }
  }
}

TEST(CompressedTessellation, RestartsBuildDisjointPiecesAndReuseEarlierPoints)
{
  // Triangle 0 has no open edge: the stack runs empty and triangle 1 restarts. Its flags 1 1 0 take
  // points 2 and 1 by reference (swapped to 1, 2) and place one new point from their middle.
  Entity e = TwoTriangles();
  e.edge_status = {0};
  e.reference_flags = {0, 0, 0, 1, 1, 0};
  e.references = {2, 1};
  e.points = {0, 0, 0, 1000, 0, 0, -500, 1000, 0, 500, 500, 0};
  const Read173 read(e.Write());
  const PRCRM_CompressedMesh& mesh = read.Tess().mesh;
  EXPECT_FALSE(mesh.HasLeftovers());
  ASSERT_EQ(mesh.points.size(), 12u);
  EXPECT_NEAR(mesh.points[9], 1.0, 1e-12); // mid((0,1,0), (1,0,0)) + (0.5, 0.5, 0)
  EXPECT_NEAR(mesh.points[10], 1.0, 1e-12);
  // Treatment order (1, 2, 3), not kept (normal_is_reversed 0): emitted (1, 3, 2).
  EXPECT_EQ(mesh.triangles, (Base_Vector<std::int32_t>{0, 1, 2, 1, 3, 2}));
}

TEST(CompressedTessellation, HostileEntitiesEndInAnExceptionNamingWhatFailed)
{
  struct Case {
    const char* name;
    std::function<void(Entity&)> spoil;
    const char* message;
  };
  const Case cases[] = {
      {"point values not a multiple of 3", [](Entity& e) { e.points.pop_back(); }, "point_array"},
      {"point width above 32", [](Entity& e) { e.point_width = 33; }, "point_array"},
      {"too few encoded points", [](Entity& e) { e.points.resize(9); }, "no encoded point left"},
      {"reference to a point not decoded yet",
       [](Entity& e) {
         e.reference_flags = {0, 0, 0, 1};
         e.references = {3};
       },
       "not decoded yet"},
      {"reference flags run out",
       [](Entity& e) {
         e.reference_flags = {0, 0, 0};
       },
       "no point reference flag left"},
      {"references run out",
       [](Entity& e) {
         e.reference_flags = {0, 0, 0, 1};
         e.references = {};
       },
       "no point reference left"},
      {"negative face",
       [](Entity& e) {
         e.faces = {0, -1};
       },
       "triangle_face_array"},
      {"edge statuses shorter than the triangles",
       [](Entity& e) {
         e.faces = {0, 0, 0};
         e.edge_status = {2};
         e.reversed = {1, 0, 0};
       },
       "edge_status_array"},
      {"coincident edge ends", [](Entity& e) { e.points = {0, 0, 0, 1000, 0, 0, 500, 0, 0, 0, -707, 0}; }, "coincide"},
      {"normal bits run out",
       [](Entity& e) {
         e.recalculate = false;
         e.planar = {1};
         e.angles = {0, 15};
         e.normal_bits = {0, 0};
       },
       "no normal bit left"},
      {"normal angles run out",
       [](Entity& e) {
         e.recalculate = false;
         e.planar = {0};
         e.angles = {0, 15};
         e.normal_bits = {0, 0, 0, 0, 0, 0, 0, 0};
       },
       "no normal angle left"},
      {"angles without a bit count",
       [](Entity& e) {
         e.recalculate = false;
         e.angle_bits = 0;
         e.planar = {1};
         e.angles = {0, 15};
         e.normal_bits = {0, 0, 0, 0};
       },
       "normal_angle_number_of_bits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Entity e = TwoTriangles();
    c.spoil(e);
    try {
      Read173 read(e.Write());
      ADD_FAILURE() << "read";
    } catch (const PRCBase_Exception& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

// Three triangles over four points with a seam at point 1. Triangle 0 is (0, 1, 2), kept; triangle 1
// grows on its edge 1-2 to the new point 3, treatment order (1, 2, 3), not kept: emitted (1, 3, 2);
// triangle 2 restarts on points 3, 1 and 0 by reference, swapped to (1, 3, 0), not kept: emitted
// (1, 0, 3). In treatment order its corners' bits are
//   triangle 0: 0 0 0    new coordinates 0, 1, 2 at points 0, 1, 2
//   triangle 1: 0 1 0    a new coordinate 3 at point 1 (its second: the seam), point 2's first, new 4
//   triangle 2: 1 1 1    point 1's second (reference 1), point 3's first, point 0's first
Entity TexturedSeam()
{
  Entity e = TwoTriangles();
  e.faces = {0, 0, 1};
  e.reversed = {1, 0, 0};
  e.reference_flags = {0, 0, 0, 0, 1, 1, 1};
  e.references = {3, 1, 0};
  e.texture = true;
  e.texture_bits = {0, 0, 0, 0, 1, 0, 1, 1, 1};
  e.texture_references = {0, 1, 0, 0};
  e.texture_parameters = {0.125f, 0.25f, 0.5f, 0.75f, 1.5f, -2, 0.875f, 0.0625f, 4, 8};
  return e;
}

// The coordinate of each emitted corner, or nothing for an untextured one.
std::vector<std::vector<double>> CornerCoordinates(const PRCRM_CompressedMesh& mesh)
{
  std::vector<std::vector<double>> corners;
  for (const std::int32_t c : mesh.corner_texture_coordinates) {
    corners.push_back(c < 0
                          ? std::vector<double>{}
                          : std::vector<double>{mesh.texture_coordinates[2 * c], mesh.texture_coordinates[2 * c + 1]});
  }
  return corners;
}

TEST(CompressedTessellation, TextureBlockGivesEachCornerItsCoordinateAcrossSeams)
{
  using C = std::vector<double>;
  const C c0{0.125, 0.25}, c1{0.5, 0.75}, c2{1.5, -2}, c3{0.875, 0.0625}, c4{4, 8};
  {
    const Read173 read(TexturedSeam().Write());
    const PRCRM_CompressedMesh& mesh = read.Tess().mesh;
    EXPECT_EQ(mesh.triangles, (Base_Vector<std::int32_t>{0, 1, 2, 1, 3, 2, 1, 0, 3}));
    EXPECT_EQ(mesh.texture_problem, "");
    EXPECT_EQ(mesh.texture_coordinates.size(), 10u) << "every coordinate created, in creation order";
    EXPECT_EQ(CornerCoordinates(mesh), (std::vector<C>{c0, c1, c2, c3, c4, c2, c3, c0, c4}));
    EXPECT_LT(read.reader.view.BitsLeft(), 8u) << "the entity ends after its behaviours flag";
  }
  {
    // Face 1 (triangle 2) untextured: six bits, one reference, and no coordinate on its corners.
    Entity e = TexturedSeam();
    e.face_has_texture = {1, 0};
    e.texture_bits.resize(6);
    e.texture_references = {0};
    const Read173 read(e.Write());
    EXPECT_EQ(CornerCoordinates(read.Tess().mesh), (std::vector<C>{c0, c1, c2, c3, c4, c2, {}, {}, {}}));
  }
  {
    // A tolerance other than 0 scales the parameters, as it scales the points' integers.
    Entity e = TexturedSeam();
    e.texture_tolerance = 0.5;
    const Read173 read(e.Write());
    const std::vector<C> corners = CornerCoordinates(read.Tess().mesh);
    ASSERT_EQ(corners.size(), 9u);
    EXPECT_EQ(corners[4], (C{2, 4}));
  }
}

// A block that disagrees with the triangles leaves the mesh untextured, saying why; its geometry and
// everything read after the block stay.
TEST(CompressedTessellation, BadTextureBlocksLeaveTheGeometry)
{
  struct Case {
    const char* name;
    std::function<void(Entity&)> spoil;
    const char* problem;
  };
  const Case cases[] = {
      {"too few parameters", [](Entity& e) { e.texture_parameters.resize(8); }, "fewer parameters"},
      {"parameters left over", [](Entity& e) { e.texture_parameters.resize(12, 0.5f); },
       "2 parameters and 0 references unused"},
      {"too few references", [](Entity& e) { e.texture_references.pop_back(); }, "fewer references"},
      {"references left over", [](Entity& e) { e.texture_references.push_back(0); },
       "0 parameters and 1 references unused"},
      {"a reference past the point's coordinates", [](Entity& e) { e.texture_references[1] = 2; },
       "names coordinate 2 of a point that holds 2"},
      {"a reference at a point without one",
       [](Entity& e) {
         e.texture_bits[1] = 1;
         e.texture_references.insert(e.texture_references.begin(), 0);
       },
       "names coordinate 0 of a point that holds 0"},
      {"too few words for the corners", [](Entity& e) { e.texture_words = 0; }, "holds 0 words"},
      {"bits of the last word disagree", [](Entity& e) { e.texture_last_bits = 8; }, "8 bits used in the last"},
      {"a parameter not a number", [](Entity& e) { e.texture_parameters[3] = std::nanf(""); }, "not a finite number"},
  };
  const Read173 good(TexturedSeam().Write());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Entity e = TexturedSeam();
    c.spoil(e);
    const Read173 read(e.Write());
    const PRCRM_CompressedMesh& mesh = read.Tess().mesh;
    EXPECT_NE(mesh.texture_problem.find(c.problem), std::string::npos) << mesh.texture_problem;
    EXPECT_TRUE(mesh.texture_coordinates.empty());
    EXPECT_TRUE(mesh.corner_texture_coordinates.empty());
    EXPECT_EQ(mesh.points, good.Tess().mesh.points);
    EXPECT_EQ(mesh.triangles, good.Tess().mesh.triangles);
    EXPECT_LT(read.reader.view.BitsLeft(), 8u);
  }
}

// A tessellation that asks for its normals to be recalculated gets them from its triangles, smooth
// within its crease angle (30 degrees here): the two coplanar triangles share one normal at each of
// their common points. Normals it encodes follow their own corners.
TEST(CompressedTessellation, RecalculatedNormalsAreSmoothWithinTheCreaseAngle)
{
  const Read173 read(TwoTriangles().Write());
  auto provider = Base_MakeShared<PRCModelG_PolyRepresentationProvider>(std::array<double, 3>{1, 1, 1});
  provider->compressed_tessellation = read.entity;
  ModelData_PolyRepresentation representation;
  representation.AddProvider(provider);
  const ModelData_PolyShapeList& shapes = representation.Get();
  ASSERT_EQ(shapes.Size(), 1u);
  const ModelData_IndexedTriangleSet set(shapes[0]);
  ASSERT_TRUE(set.HasNormals());
  const Base_Vector<std::int32_t>& corners = set.NormalIndices();
  ASSERT_EQ(corners.size(), 6u);
  // Triangles (0, 1, 2) and (1, 3, 2): points 1 and 2 are shared.
  EXPECT_EQ(corners[1], corners[3]);
  EXPECT_EQ(corners[2], corners[5]);
  for (std::size_t corner = 0; corner < 6; ++corner) {
    gp_XYZ normal;
    ASSERT_TRUE(set.CornerNormal(corner, normal));
    EXPECT_NEAR(normal.Z(), 1.0, 1e-12) << corner;
  }
}

TEST(CompressedTessellation, ContextRefusalReadsNothing)
{
  StreamReader r(TwoTriangles().Write());
  r.context.read_compressed_tessellations = false;
  EXPECT_THROW(r.Read(PRCSchema_TESS_3D_Compressed::TypeCode), BaseError_UnsupportedFileVariant);
  EXPECT_EQ(r.Consumed(), 0u);
}

TEST(CompressedTessellation, ReaderParameterDecidesBetweenDecodingAndRefusal)
{
  FileStructureLayout layout;
  layout.tessellation = BitWriter();
  layout.tessellation.Typed(PRCSchema_ASM_FileStructureTessellation::TypeCode).Content().Unsigned(1);
  layout.tessellation.Typed(PRCSchema_TESS_3D_Compressed::TypeCode).Append(TwoTriangles().Write());
  layout.tessellation.UserData();
  const TempFile file(FileBuilder().Add(layout).Build());
  const Base_UTF16String name(std::string_view(file.Path()));

  PRCExport_ConverterExportedFactory factory;
  {
    SCOPED_TRACE("default: decoded");
    const auto reader = factory.CreateReader();
    ASSERT_TRUE(reader->ReadFile(name));
  }
  EXPECT_FALSE(factory.SetReaderSetting("read_compressed_tessellations", "no"));
  EXPECT_FALSE(factory.SetReaderSetting("no_such_setting", "false"));
  ASSERT_TRUE(factory.SetReaderSetting("read_compressed_tessellations", "false"));
  EXPECT_FALSE(factory.Parameters().ReadCompressedTessellations());
  {
    SCOPED_TRACE("refused on request, with the host's error");
    const auto reader = factory.CreateReader();
    EXPECT_THROW(reader->ReadFile(name), BaseError_UnsupportedFileVariant);
  }
}

// A tessellation section holding these entities, compressed tessellations all, or for an entity
// without bits an entity code no driver reads.
BitWriter CompressedSection(const std::vector<const Entity*>& entities)
{
  BitWriter w;
  w.Typed(PRCSchema_ASM_FileStructureTessellation::TypeCode)
      .Content()
      .Unsigned(static_cast<std::uint32_t>(entities.size()));
  for (const Entity* e : entities) {
    if (e) {
      w.Typed(PRCSchema_TESS_3D_Compressed::TypeCode).Append(e->Write());
    } else {
      w.Typed(9999);
    }
  }
  w.UserData();
  return w;
}

// Rebuilt on the pool while reading goes on, tessellations fail as a reading on one thread fails: the
// first failure in the file's order wins, a failed rebuild before a later failure of the reading, with
// the same message and the same sections read, whatever the thread count.
TEST(CompressedTessellation, FailuresOnThePoolAreTheOnesOfOneThread)
{
  const Entity good = TwoTriangles();
  Entity bad = TwoTriangles();
  bad.points.resize(9); // its rebuild runs out of encoded points
  struct Case {
    const char* name;
    std::vector<std::vector<const Entity*>> structures;
    const char* message;
    std::size_t structures_read; // whole file structures read before the failing section
  };
  const Case cases[] = {
      {"a rebuild",
       {{&good, &good}, {&good, &bad, &good}, {&good}},
       "file structure 1, tessellation section, entity 173, bit ",
       1},
      {"a rebuild, then a reading failure further on",
       {{&good}, {&bad, &good}, {&good, nullptr}},
       "file structure 1, tessellation section, entity 173, bit ",
       1},
      {"a reading failure after good rebuilds",
       {{&good, &good}, {&good}, {&good, nullptr, &bad}},
       "file structure 2, tessellation section, entity 9999, bit ",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileBuilder builder;
    for (std::size_t f = 0; f < c.structures.size(); ++f) {
      FileStructureLayout layout;
      layout.tessellation = CompressedSection(c.structures[f]);
      layout.identifier[3] = static_cast<std::uint32_t>(f);
      builder.Add(layout);
    }
    const std::vector<std::uint8_t> file = builder.Build();
    std::string expected;
    for (const unsigned threads : {1u, 2u, 8u}) {
      SCOPED_TRACE(threads);
      PRCRM_Parser parser(Base_ByteView(file.data(), file.size()));
      parser.Context().threads = threads;
      std::string message;
      try {
        parser.Parse();
        ADD_FAILURE() << "parsed";
      } catch (const PRCBase_Exception& error) {
        message = error.what();
      }
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
      if (threads == 1) {
        expected = message;
      }
      EXPECT_EQ(message, expected);
      const auto& records = parser.Model()->file_structures;
      for (std::size_t f = 0; f < records.size(); ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(records[f].sections[2].read, f < c.structures_read);
        EXPECT_EQ(static_cast<bool>(records[f].tessellation_section), f < c.structures_read);
        EXPECT_EQ(records[f].sections[0].read, f <= c.structures_read);
        EXPECT_EQ(records[f].sections[2].inflated_bytes > 0, f <= c.structures_read);
      }
    }
  }
}

// Every compressed tessellation of the corpus rebuilds with nothing left over, and the rebuilt points
// and triangles are the same bit for bit whatever the compiler and its flags: the digest is the one this
// decoder gives (built without contraction or fast-math) over the 823 entities whose triangle and point
// counts agree with the independent decoder's summaries. A build that reorders the arithmetic changes it.
// The normals and their corner indices have a digest of their own (the one the decoder gave before its
// angle tests took acos only where the dot products are too close to tell), on one thread and on eight;
// so have the texture coordinates and their corner indices.
TEST(CompressedTessellation, CorpusMeshesRebuildExactlyAndIdenticallyOnEveryBuild)
{
  namespace fs = std::filesystem;
  const std::string corpus = SharedPath("corpus");
  if (!fs::exists(corpus)) {
    GTEST_SKIP() << "no corpus at " << corpus;
  }
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(corpus)) {
    if (e.path().extension() == ".prc") {
      files.push_back(e.path());
    }
  }
  std::sort(files.begin(), files.end());
  // Rebuilt where they are read, then on eight threads side by side: the same meshes to the bit.
  for (const unsigned threads : {1u, 8u}) {
    SCOPED_TRACE(threads);
    std::uint64_t digest = 1469598103934665603ull;
    std::uint64_t normalDigest = 1469598103934665603ull;
    std::uint64_t textureDigest = 1469598103934665603ull;
    const auto mixInto = [](std::uint64_t& into, const void* data, std::size_t size) {
      const auto* b = static_cast<const std::uint8_t*>(data);
      for (std::size_t i = 0; i < size; ++i) {
        into = (into ^ b[i]) * 1099511628211ull;
      }
    };
    const auto mix = [&](const void* data, std::size_t size) { mixInto(digest, data, size); };
    std::size_t entities = 0;
    std::size_t triangles = 0;
    std::size_t textured = 0;
    for (const fs::path& path : files) {
      SCOPED_TRACE(path.filename().string());
      const std::vector<std::uint8_t> file = ReadFileBytes(path.string());
      PRCRM_Parser parser(Base_ByteView(file.data(), file.size()));
      parser.Context().threads = threads;
      const auto model = parser.Parse();
      ASSERT_TRUE(model);
      for (const PRCBase_FileStructureRecord& record : model->file_structures) {
        const auto* section = PRCSchema_As<PRCSchema_ASM_FileStructureTessellation>(record.tessellation_section);
        for (const PRCSchema_Handle& handle : section ? section->tessellations : PRCSchema_HandleList()) {
          if (const auto* tess = PRCSchema_As<PRCSchema_TESS_3D_Compressed>(handle)) {
            EXPECT_FALSE(tess->mesh.HasLeftovers()) << "entity " << entities;
            mix(tess->mesh.points.data(), tess->mesh.points.size() * sizeof(double));
            mix(tess->mesh.triangles.data(), tess->mesh.triangles.size() * sizeof(std::int32_t));
            mixInto(normalDigest, tess->mesh.normals.data(), tess->mesh.normals.size() * sizeof(double));
            mixInto(normalDigest, tess->mesh.corner_normals.data(),
                    tess->mesh.corner_normals.size() * sizeof(std::int32_t));
            EXPECT_EQ(tess->mesh.texture_problem, "") << "entity " << entities;
            mixInto(textureDigest, tess->mesh.texture_coordinates.data(),
                    tess->mesh.texture_coordinates.size() * sizeof(double));
            mixInto(textureDigest, tess->mesh.corner_texture_coordinates.data(),
                    tess->mesh.corner_texture_coordinates.size() * sizeof(std::int32_t));
            textured += tess->mesh.corner_texture_coordinates.empty() ? 0 : 1;
            ++entities;
            triangles += tess->mesh.triangles.size() / 3;
          }
        }
      }
    }
    EXPECT_EQ(entities, 823u);
    EXPECT_EQ(triangles, 264629u);
    EXPECT_EQ(digest, 7219184021693389325ull) << std::hex << digest;
    EXPECT_EQ(normalDigest, 203950486661204607ull) << normalDigest;
    EXPECT_EQ(textured, 10u);
    EXPECT_EQ(textureDigest, 198050255633650882ull) << textureDigest;
  }
}

// The flange's ten meshes are an FEA result drawn with a 1024 x 1 colour map: v is the map's middle row,
// u spreads over the whole map, and since the coordinates follow the result, neighbouring corners lie
// far closer on the map than corners taken at random. No point carries two coordinates (no seams).
TEST(CompressedTessellation, FlangeCoordinatesSpreadOverItsColourMapSmoothly)
{
  const std::string path = SharedPath("corpus/3D-PDF-Example_FEA_Flange.stream-14.prc");
  if (!std::filesystem::exists(path)) {
    GTEST_SKIP() << "no corpus at " << path;
  }
  const std::vector<std::uint8_t> file = ReadFileBytes(path);
  PRCRM_Parser parser(Base_ByteView(file.data(), file.size()));
  const auto model = parser.Parse();
  ASSERT_TRUE(model);
  std::size_t meshes = 0;
  std::size_t corners = 0;
  double lowest = 1, highest = 0;
  for (const PRCBase_FileStructureRecord& record : model->file_structures) {
    const auto* section = PRCSchema_As<PRCSchema_ASM_FileStructureTessellation>(record.tessellation_section);
    for (const PRCSchema_Handle& handle : section ? section->tessellations : PRCSchema_HandleList()) {
      const auto* tess = PRCSchema_As<PRCSchema_TESS_3D_Compressed>(handle);
      if (!tess) {
        continue;
      }
      SCOPED_TRACE(meshes);
      const PRCRM_CompressedMesh& mesh = tess->mesh;
      ASSERT_EQ(mesh.corner_texture_coordinates.size(), mesh.triangles.size());
      EXPECT_EQ(mesh.texture_coordinates.size() / 2, mesh.points.size() / 3) << "one coordinate a point";
      const auto u = [&](std::size_t corner) {
        return mesh.texture_coordinates[2 * mesh.corner_texture_coordinates[corner]];
      };
      double along = 0, across = 0;
      Base_Vector<std::int32_t> ofPoint(mesh.points.size() / 3, -1);
      const std::size_t n = mesh.triangles.size();
      for (std::size_t c = 0; c < n; ++c) {
        const std::int32_t t = mesh.corner_texture_coordinates[c];
        ASSERT_GE(t, 0);
        EXPECT_EQ(mesh.texture_coordinates[2 * t + 1], 0.5);
        std::int32_t& first = ofPoint[mesh.triangles[c]];
        EXPECT_TRUE(first < 0 || first == t) << "corner " << c;
        first = t;
        lowest = std::min(lowest, u(c));
        highest = std::max(highest, u(c));
        along += std::fabs(u(c) - u(c - c % 3 + (c + 1) % 3));
        across += std::fabs(u(c) - u((c * 7919 + 4049) % n));
      }
      EXPECT_LT(along, across / 2) << "neighbours close on the map";
      ++meshes;
      corners += n;
    }
  }
  EXPECT_EQ(meshes, 10u);
  EXPECT_EQ(corners, 70656u);
  EXPECT_GE(lowest, 0.0);
  EXPECT_LT(lowest, 0.01);
  EXPECT_GT(highest, 0.99);
  EXPECT_LE(highest, 1.0);
}

} // namespace
} // namespace quarn::internal::test
