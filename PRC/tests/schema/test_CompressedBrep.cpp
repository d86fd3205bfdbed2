#include <PRCBase_Exception.hxx>
#include <PRCSchema_SURF_Plane.hxx>
#include <PRCSchema_TOPO_BrepDataCompress.hxx>
#include <PRCSchema_TOPO_SingleWireBodyCompress.hxx>
#include <PRCTest_Support.hxx>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quarn::internal::test {
namespace {

// Writers of the compressed value forms. Bodies use tolerance 100, so that a point's quantum
// (tolerance / 100) is 1 and a NURBS pole's (tolerance / 5) is 20.
constexpr double Tolerance = 100;

struct CW {
  BitWriter w;

  CW& UB(std::uint64_t v, int n)
  {
    w.Bits(v, n);
    return *this;
  }
  CW& Bool(bool b)
  {
    w.Boolean(b);
    return *this;
  }
  CW& SF(std::int64_t v, int n)
  {
    if (n == 0) {
      return *this;
    }
    w.Boolean(v < 0);
    return UB(static_cast<std::uint64_t>(v < 0 ? -v : v), n - 1);
  }
  CW& NUB(std::uint32_t v)
  {
    int width = 0;
    while (width < 32 && (static_cast<std::uint64_t>(v) >> width) != 0) {
      ++width;
    }
    return UB(width, 5).UB(v, width);
  }
  CW& Point(std::int64_t x, std::int64_t y, std::int64_t z, int width = 8)
  {
    UB(width, 6);
    return SF(x, width).SF(y, width).SF(z, width);
  }
  CW& NewVertex(std::int64_t x, std::int64_t y, std::int64_t z) { return Bool(true).Point(x, y, z); }
  CW& VertexNumber(std::uint32_t n, int nbits) { return Bool(false).UB(n, nbits); }
  CW& CurveNumber(std::uint32_t n, int nbits) { return Bool(false).UB(n, nbits); }
  // Entity types: curve codes 0 to 2 in three bits, 12 and 13 in five; face codes in five.
  CW& CurveCode(int code)
  {
    Bool(true);
    return code < 3 ? UB(code, 2) : UB(3, 2).UB(code - 12, 2);
  }
  CW& FaceCode(int code) { return Bool(false).UB(code, 4); }
  // A new line (flag, code) between two new vertices.
  CW& NewLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1)
  {
    Bool(true).CurveCode(0);
    return NewVertex(x0, y0, 0).NewVertex(x1, y1, 0);
  }
  CW& Double(double d)
  {
    w.Double(d);
    return *this;
  }
  CW& Append(const CW& other)
  {
    w.Append(other.w);
    return *this;
  }
};

// Body head: empty base, behaviour 0, the tolerance, reference width, the two iso counts, then a
// single connex (the caller writes its shell).
CW BodyHead(int nbits, std::uint32_t isoVertices, std::uint32_t isoCurves)
{
  CW c;
  c.Bool(false).UB(0, 8).Double(Tolerance).NUB(static_cast<std::uint32_t>(nbits));
  return c.UB(isoVertices, nbits).UB(isoCurves, nbits).Bool(true);
}

// A shell of the given faces (already in stream order), its iso flags, then one empty face base
// per face.
CW Shell(const std::vector<CW>& faces, const std::vector<bool>& isoFlags)
{
  CW c;
  c.Bool(faces.size() == 1);
  if (faces.size() != 1) {
    c.NUB(static_cast<std::uint32_t>(faces.size()));
  }
  for (const CW& f : faces) {
    c.Append(f);
  }
  for (bool flag : isoFlags) {
    c.Bool(flag);
  }
  return c;
}

CW FaceBases(std::size_t count)
{
  CW c;
  for (std::size_t i = 0; i < count; ++i) {
    c.Bool(false);
  }
  return c;
}

CW OneFaceBody(const CW& face, bool iso, int nbits = 4, std::uint32_t isoVertices = 0, std::uint32_t isoCurves = 0)
{
  return BodyHead(nbits, isoVertices, isoCurves).Append(Shell({face}, {iso})).Append(FaceBases(1));
}

// Iso content whose first two curves are new lines from the origin along x and y, both further
// sides implicit, and a new corner vertex.
CW IsoContent()
{
  CW c;
  c.Bool(true).Bool(true).NewLine(0, 0, 10, 0).NewLine(0, 0, 0, 5);
  return c.Bool(true).Bool(true).NewVertex(10, 5, 0);
}

// An analytic content with one loop of a new line and the end-of-loop code.
CW TrimmedAnalyticContent()
{
  CW c;
  c.Bool(true).Bool(true).Bool(false).NewLine(1, 2, 3, 4);
  return c.Bool(true).FaceCode(1);
}

// A bilinear NURBS of 2 x 2 poles (multiplicities 2 and 2 in each direction), uniform knots.
CW BilinearNurbs()
{
  CW c;
  c.UB(1, 5).UB(1, 5);
  c.UB(2, 16).Bool(false).UB(2, 2).Bool(true);
  c.UB(2, 16).Bool(false).UB(2, 2).Bool(true);
  c.Bool(false).Bool(false).UB(3, 20).UB(3, 20);
  c.Double(1).Double(2).Double(3);
  c.SF(1, 4).SF(0, 4).SF(0, 4); // P(0,1)
  c.SF(0, 4).SF(1, 4).SF(0, 4); // P(1,0)
  c.UB(1, 2).SF(-2, 4);         // P(1,1): z offset only
  return c.Bool(true).Bool(true).Bool(false);
}

struct FaceCase {
  const char* name;
  int code;
  std::function<CW()> fields;
  std::function<void(const PRCRM_CompressedBrep&)> check;
};

const PRCSchema_TOPO_BrepDataCompress& ReadBody(StreamReader& reader)
{
  return reader.ReadAs<PRCSchema_TOPO_BrepDataCompress>();
}

TEST(CompressedBrep, EachFaceKindReadsItsFieldsToTheEnd)
{
  const std::vector<FaceCase> cases = {
      {"iso plane", 2, [] { return CW().Double(0.5).Double(0).Bool(true).Append(IsoContent()); },
       [](const PRCRM_CompressedBrep& b) {
         const PRCRM_CompressedFace& f = b.faces[0];
         EXPECT_DOUBLE_EQ(f.nx, 0.5);
         EXPECT_TRUE(f.positive_z);
         ASSERT_EQ(b.curves.size(), 4u);
         EXPECT_EQ(b.curves[2].kind, PRCRM_CompressedCurveKind::Implicit);
         EXPECT_EQ(b.curves[2].side, 2);
         EXPECT_EQ(b.curves[3].side, 3);
         EXPECT_EQ(b.curves[3].face, 0);
         ASSERT_EQ(b.vertices.size(), 5u);
         EXPECT_EQ(f.corner, 4);
         EXPECT_DOUBLE_EQ(b.vertices[4].y, 5);
         EXPECT_EQ(b.iso_vertices_created, 5u);
         EXPECT_EQ(b.iso_curves_created, 4u);
       }},
      {"iso cylinder", 3, [] { return IsoContent(); },
       [](const PRCRM_CompressedBrep& b) { EXPECT_EQ(b.faces[0].iso_curves[1], 1); }},
      {"iso torus", 4, [] { return CW().Bool(true).Append(IsoContent()); },
       [](const PRCRM_CompressedBrep& b) { EXPECT_TRUE(b.faces[0].major_radius); }},
      {"iso sphere", 5, [] { return IsoContent(); }, [](const PRCRM_CompressedBrep&) {}},
      {"iso cone", 6, [] { return IsoContent(); }, [](const PRCRM_CompressedBrep&) {}},
      {"iso NURBS", 7,
       [] {
         // Trims: iso boundary, a line, a circle without ends (general: centre, more_than_half), a line.
         CW c;
         c.Bool(true).Bool(false).Bool(true).Bool(false).Bool(true).Append(BilinearNurbs());
         c.Bool(false).Bool(true);
         c.Bool(false).Bool(false).Bool(false);
         c.Bool(false).Bool(false).Bool(true).Bool(false).Point(7, 8, 9).Bool(true);
         c.Bool(false).Bool(false).Bool(false);
         // All four trims are new: loop vertices 3, 0, 1, 2.
         return c.NewVertex(0, 0, 3).NewVertex(0, 0, 0).NewVertex(0, 0, 1).NewVertex(0, 0, 2);
       },
       [](const PRCRM_CompressedBrep& b) {
         const PRCRM_CompressedFace& f = b.faces[0];
         EXPECT_TRUE(f.senses[0]);
         EXPECT_FALSE(f.senses[1]);
         ASSERT_EQ(b.curves.size(), 4u);
         EXPECT_EQ(b.curves[0].kind, PRCRM_CompressedCurveKind::IsoBoundary);
         EXPECT_EQ(b.curves[2].kind, PRCRM_CompressedCurveKind::Circle);
         EXPECT_DOUBLE_EQ(b.curves[2].centre.z, 9);
         EXPECT_TRUE(b.curves[2].more_than_half);
         // Trim k runs from loop vertex k - 1 to loop vertex k; vertex 3 was read first.
         EXPECT_EQ(f.loop_vertices[3], 0);
         EXPECT_EQ(f.loop_vertices[0], 1);
         EXPECT_EQ(b.curves[1].start, 1);
         EXPECT_EQ(b.curves[1].end, 2);
         EXPECT_EQ(b.curves[0].start, 0);
         ASSERT_EQ(b.surfaces.size(), 1u);
         const PRCRM_CompressedNurbs& s = b.surfaces[0];
         EXPECT_EQ(s.pole_count_u, 2u);
         EXPECT_EQ(s.pole_count_v, 2u);
         EXPECT_DOUBLE_EQ(s.poles[1].x, 1 + 20);
         EXPECT_DOUBLE_EQ(s.poles[2].y, 2 + 20);
         // Predicted from its three neighbours, then moved by -2 quanta in z.
         EXPECT_DOUBLE_EQ(s.poles[3].x, 21);
         EXPECT_DOUBLE_EQ(s.poles[3].y, 22);
         EXPECT_DOUBLE_EQ(s.poles[3].z, 3 - 40);
       }},
      {"analytic plane", 8, [] { return CW().Double(0).Double(-0.25).Bool(false).Append(TrimmedAnalyticContent()); },
       [](const PRCRM_CompressedBrep& b) {
         const PRCRM_CompressedFace& f = b.faces[0];
         EXPECT_DOUBLE_EQ(f.ny, -0.25);
         EXPECT_FALSE(f.positive_z);
         ASSERT_EQ(f.loops.size(), 1u);
         EXPECT_EQ(f.loops[0].curves, std::vector<std::int32_t>{0});
         EXPECT_DOUBLE_EQ(b.vertices[1].y, 4);
       }},
      {"analytic cylinder", 9, [] { return TrimmedAnalyticContent().Point(1, 0, 0).Point(0, 0, 1); },
       [](const PRCRM_CompressedBrep& b) {
         EXPECT_DOUBLE_EQ(b.faces[0].first_point.x, 1);
         EXPECT_DOUBLE_EQ(b.faces[0].second_point.z, 1);
       }},
      {"analytic torus", 10,
       [] { return TrimmedAnalyticContent().Point(0, 0, 0).Point(30, 0, 0).Double(0).Double(4).Double(0); },
       [](const PRCRM_CompressedBrep& b) {
         EXPECT_DOUBLE_EQ(b.faces[0].second_point.x, 30);
         EXPECT_DOUBLE_EQ(b.faces[0].y_axis.y, 4);
         EXPECT_FALSE(b.faces[0].has_point_on_torus);
       }},
      {"analytic torus with vertex loops only", 10,
       [] {
         // One loop: a line from a new vertex back to that vertex (analytic vertex number 0 + 0).
         CW c;
         c.Bool(true).Bool(true).Bool(false).Bool(true).CurveCode(0).NewVertex(0, 0, 2).VertexNumber(0, 4);
         return c.Bool(true).FaceCode(1).Point(1, 1, 1).Point(0, 0, 0).Point(30, 0, 0).Double(0).Double(4).Double(0);
       },
       [](const PRCRM_CompressedBrep& b) {
         EXPECT_TRUE(b.faces[0].has_point_on_torus);
         EXPECT_DOUBLE_EQ(b.faces[0].point_on_torus.z, 1);
         EXPECT_EQ(b.curves[0].start, b.curves[0].end);
       }},
      {"analytic sphere", 11, [] { return CW().Bool(false).Bool(false).Point(-3, 0, 0); },
       [](const PRCRM_CompressedBrep& b) {
         EXPECT_FALSE(b.faces[0].trimmed);
         EXPECT_DOUBLE_EQ(b.faces[0].first_point.x, -3);
       }},
      {"analytic cone", 12, [] { return TrimmedAnalyticContent().Point(0, 0, 0).Point(0, 0, 9); },
       [](const PRCRM_CompressedBrep& b) { EXPECT_DOUBLE_EQ(b.faces[0].second_point.z, 9); }},
      {"analytic NURBS", 13, [] { return CW().Bool(true).Bool(false).Append(BilinearNurbs()); },
       [](const PRCRM_CompressedBrep& b) {
         EXPECT_EQ(b.faces[0].surface, 0);
         EXPECT_EQ(b.surfaces[0].knot_form_u, PRCRM_CompressedKnotForm::Uniform);
       }},
      {"analytic generic", 14,
       [] {
         CW c;
         c.Bool(true).Bool(false).w.Unsigned(PRCSchema_SURF_Plane::TypeCode).Boolean(false).Unsigned(0).Character(0);
         for (int i = 0; i < 8; ++i) {
           c.Double(i);
         }
         return c;
       },
       [](const PRCRM_CompressedBrep& b) {
         EXPECT_TRUE(PRCSchema_As<PRCSchema_SURF_Plane>(b.faces[0].generic_surface));
       }},
  };
  for (const FaceCase& fc : cases) {
    SCOPED_TRACE(fc.name);
    const bool iso = fc.code <= 7;
    const CW body = OneFaceBody(CW().FaceCode(fc.code).Append(fc.fields()), iso);
    StreamReader reader(body.w);
    const auto& entity = ReadBody(reader);
    EXPECT_EQ(reader.Consumed(), body.w.BitCount());
    ASSERT_EQ(entity.body.faces.size(), 1u);
    EXPECT_EQ(entity.body.faces[0].code, fc.code);
    EXPECT_FALSE(entity.body.faces[0].broken);
    EXPECT_EQ(entity.face_bases.size(), 1u);
    fc.check(entity.body);
  }
}

TEST(CompressedBrep, IsoFlagsRestoreTheShellOrderAndNumbersSplitIntoTwoRanges)
{
  // Stream: an iso plane (4 iso curves: 0-3, 5 iso vertices: 0-4), then an analytic plane whose
  // loop names iso curve 3 (implicit), makes a new line from iso vertex 4 to a new vertex (analytic
  // number 8 + 0), then names that new line by its analytic number 9 + 0.
  const int nbits = 4;
  CW iso;
  iso.FaceCode(2).Double(0).Double(0).Bool(true).Append(IsoContent());
  CW analytic;
  analytic.FaceCode(8).Double(0).Double(0).Bool(true).Bool(true).Bool(true).Bool(false).CurveNumber(3, nbits);
  analytic.Bool(true).CurveCode(0).VertexNumber(4, nbits).NewVertex(7, 7, 0);
  analytic.CurveNumber(9, nbits).Bool(true).FaceCode(1);
  // The shell's own order: the analytic face, then the iso face.
  const CW body = BodyHead(nbits, 8, 9).Append(Shell({iso, analytic}, {false, true})).Append(FaceBases(2));
  StreamReader reader(body.w);
  const PRCRM_CompressedBrep& b = ReadBody(reader).body;
  EXPECT_EQ(reader.Consumed(), body.w.BitCount());
  ASSERT_EQ(b.faces.size(), 2u);
  EXPECT_EQ(b.faces[0].code, PRCRM_CFC_Plane);
  EXPECT_EQ(b.faces[0].stream_index, 1u);
  EXPECT_EQ(b.faces[1].code, PRCRM_CFC_IsoPlane);
  // The implicit curves follow their face to its place in the shell order.
  EXPECT_EQ(b.curves[3].face, 1);
  const PRCRM_CompressedLoop& loop = b.faces[0].loops.at(0);
  ASSERT_EQ(loop.curves.size(), 3u);
  EXPECT_EQ(loop.curves[0], 3);
  EXPECT_EQ(loop.curves[1], 4);
  EXPECT_EQ(loop.curves[2], 4);
  EXPECT_EQ(b.curves[4].start, 4);
  EXPECT_EQ(b.curves[4].end, 5);
  EXPECT_FALSE(b.faces[0].broken);
  EXPECT_EQ(b.unresolved_references, 0u);
  ASSERT_EQ(b.connexes.size(), 1u);
  EXPECT_EQ(b.connexes[0].shells.at(0).face_count, 2u);
}

TEST(CompressedBrep, ReferencesPastTheCacheBreakTheFaceButKeepTheReadInStep)
{
  const int nbits = 4;
  // An analytic plane whose loop names analytic curve 9 + 0 (none exists) and iso vertex 2 (the
  // iso range holds 3 numbers but no iso face created any).
  CW face;
  face.FaceCode(8).Double(0).Double(0).Bool(true).Bool(true).Bool(true).Bool(false).CurveNumber(9, nbits);
  face.Bool(true).CurveCode(0).VertexNumber(2, nbits).NewVertex(1, 1, 1).Bool(true).FaceCode(1);
  CW sphere;
  sphere.FaceCode(11).Bool(true).Bool(false).Point(0, 0, 0);
  const CW body = BodyHead(nbits, 3, 9).Append(Shell({face, sphere}, {false, false})).Append(FaceBases(2));
  StreamReader reader(body.w);
  const PRCRM_CompressedBrep& b = ReadBody(reader).body;
  EXPECT_EQ(reader.Consumed(), body.w.BitCount());
  ASSERT_EQ(b.faces.size(), 2u);
  EXPECT_TRUE(b.faces[0].broken);
  EXPECT_FALSE(b.faces[1].broken);
  EXPECT_EQ(b.unresolved_references, 2u);
  EXPECT_EQ(b.faces[0].loops[0].curves[0], -1);
  EXPECT_EQ(b.curves[0].start, -1);
}

TEST(CompressedBrep, CompressedPointWidths)
{
  struct Case {
    const char* name;
    CW bits;
    double x;
  };
  const std::vector<Case> cases = {
      {"width 0 reads nothing", CW().UB(0, 6), 0},
      {"width 1 is a sign only", CW().UB(1, 6).Bool(true).Bool(true).Bool(false), 0},
      {"width 30", CW().UB(30, 6).SF(-(1 << 28), 30).SF(0, 30).SF(0, 30), -(1 << 28)},
      {"width 31 takes Doubles", CW().UB(31, 6).Double(2.5).Double(0).Double(0), 2.5},
      {"width 63 takes Doubles", CW().UB(63, 6).Double(-1).Double(0).Double(0), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sphere centre is a compressed point; Doubles are coordinates, fields quanta of 1.
    CW face;
    face.FaceCode(11).Bool(true).Bool(false).Append(c.bits);
    const CW body = OneFaceBody(face, false);
    StreamReader reader(body.w);
    const PRCRM_CompressedBrep& b = ReadBody(reader).body;
    EXPECT_EQ(reader.Consumed(), body.w.BitCount());
    EXPECT_DOUBLE_EQ(b.faces[0].first_point.x, c.x);
  }
}

TEST(CompressedBrep, CurvesOfEveryKindInAnAnalyticLoop)
{
  const int nbits = 4;
  CW face;
  face.FaceCode(8).Double(0).Double(0).Bool(true).Bool(true).Bool(true).Bool(false);
  // A general circle: ends, centre, more_than_half.
  face.Bool(true).CurveCode(1).Bool(false).NewVertex(10, 0, 0).NewVertex(0, 10, 0).Point(0, 0, 0).Bool(false);
  // A particular full circle: full, ends (one vertex by number twice), centre, normal.
  face.Bool(true).CurveCode(1).Bool(true).Bool(true).VertexNumber(0, nbits).VertexNumber(0, nbits);
  face.Point(0, 0, 0).Point(0, 0, 1);
  // A particular arc: not full, ends, middle point.
  face.Bool(true).CurveCode(1).Bool(true).Bool(false).VertexNumber(0, nbits).VertexNumber(1, nbits).Point(7, 7, 0);
  // A Hermite curve of 3 points: ends, count width 2, count 3, point width 5, one inner point,
  // tangent width 4, three tangents.
  face.Bool(true).CurveCode(2).VertexNumber(0, nbits).VertexNumber(1, nbits).UB(2, 4).UB(3, 2);
  face.UB(5, 6).SF(3, 5).SF(-3, 5).SF(0, 5).UB(4, 6);
  for (int i = 0; i < 3; ++i) {
    face.SF(1, 4).SF(2, 4).SF(i, 4);
  }
  // A composite curve of two parts (the general circle by number, a new line): ends, dimension,
  // closed, count.
  face.Bool(true).CurveCode(13).VertexNumber(0, nbits).VertexNumber(1, nbits);
  face.w.Unsigned(3).Boolean(false).Unsigned(2);
  face.CurveNumber(0, nbits).NewLine(0, 0, 1, 1);
  face.Bool(true).FaceCode(1);
  const CW body = OneFaceBody(face, false, nbits);
  StreamReader reader(body.w);
  const PRCRM_CompressedBrep& b = ReadBody(reader).body;
  EXPECT_EQ(reader.Consumed(), body.w.BitCount());
  ASSERT_EQ(b.curves.size(), 6u);
  EXPECT_FALSE(b.curves[0].particular);
  EXPECT_TRUE(b.curves[1].full);
  EXPECT_DOUBLE_EQ(b.curves[1].normal.z, 1);
  EXPECT_DOUBLE_EQ(b.curves[2].middle.x, 7);
  const PRCRM_CompressedCurve& h = b.curves[3];
  EXPECT_EQ(h.kind, PRCRM_CompressedCurveKind::Hermite);
  ASSERT_EQ(h.inner_points.size(), 1u);
  EXPECT_DOUBLE_EQ(h.inner_points[0].y, -3);
  ASSERT_EQ(h.tangents.size(), 3u);
  EXPECT_DOUBLE_EQ(h.tangents[2].z, 2);
  // The composite takes its number after its parts.
  EXPECT_EQ(b.curves[4].kind, PRCRM_CompressedCurveKind::Line);
  const PRCRM_CompressedCurve& comp = b.curves[5];
  EXPECT_EQ(comp.kind, PRCRM_CompressedCurveKind::Composite);
  EXPECT_EQ(comp.dimension, 3u);
  EXPECT_EQ(comp.parts, (std::vector<std::int32_t>{0, 4}));
  EXPECT_EQ(b.faces[0].loops[0].curves, (std::vector<std::int32_t>{0, 1, 2, 3, 5}));
}

TEST(CompressedBrep, NurbsKnotFormsAndWeights)
{
  CW c;
  c.UB(1, 5).UB(0, 5);
  // u: 3 distinct knots, multiplicities 2, 1, 2 (1 pole column more than the bilinear case).
  c.UB(3, 16).Bool(false).UB(2, 2).Bool(false).UB(1, 2).Bool(false).UB(2, 2);
  // v: degree 0, 2 distinct knots of multiplicity 1 (bits for degree 0 are 2): one pole row.
  c.UB(2, 16).Bool(false).UB(1, 2).Bool(true);
  c.Bool(false).Bool(false).UB(0, 20).UB(0, 20);
  c.Double(0).Double(0).Double(0);
  c.SF(0, 1).SF(0, 1).SF(0, 1).SF(0, 1).SF(0, 1).SF(0, 1);
  // Knots in u of unknown form: one value (k - 2), width 4: SF(5) times 2^-3.
  c.Bool(false).Bool(true).UB(4, 6).SF(3, 5);
  // Knots in v pseudo-uniform: two Doubles.
  c.Bool(false).Bool(false).Bool(true).UB(31, 6).Double(0.25).Double(0.75);
  // Rational: weight width 3, quantum 0.5, three SF(4).
  c.Bool(true).UB(3, 6).Double(0.5).SF(2, 4).SF(3, 4).SF(4, 4);
  CW face;
  face.FaceCode(13).Bool(true).Bool(false).Append(c);
  const CW body = OneFaceBody(face, false);
  StreamReader reader(body.w);
  const PRCRM_CompressedBrep& b = ReadBody(reader).body;
  EXPECT_EQ(reader.Consumed(), body.w.BitCount());
  const PRCRM_CompressedNurbs& s = b.surfaces.at(0);
  EXPECT_EQ(s.pole_count_u, 3u);
  EXPECT_EQ(s.pole_count_v, 1u);
  EXPECT_EQ(s.multiplicities_v, (std::vector<std::uint32_t>{1, 1}));
  EXPECT_EQ(s.knot_form_u, PRCRM_CompressedKnotForm::UnknownForm);
  EXPECT_EQ(s.knot_values_u, std::vector<double>{3.0 / 8});
  EXPECT_EQ(s.knot_form_v, PRCRM_CompressedKnotForm::PseudoUniform);
  EXPECT_EQ(s.knot_values_v, (std::vector<double>{0.25, 0.75}));
  EXPECT_EQ(s.weights, (std::vector<double>{1, 1.5, 2}));
}

TEST(CompressedBrep, EmptyBodyAndSeveralConnexes)
{
  // No single connex, zero connexes: five zero bits.
  CW empty;
  empty.Bool(false).UB(0, 8).Double(Tolerance).NUB(1).UB(0, 1).UB(0, 1).Bool(false).NUB(0);
  StreamReader reader(empty.w);
  const PRCRM_CompressedBrep& b = ReadBody(reader).body;
  EXPECT_EQ(reader.Consumed(), empty.w.BitCount());
  EXPECT_TRUE(b.connexes.empty());
  EXPECT_TRUE(b.faces.empty());

  CW sphere;
  sphere.FaceCode(11).Bool(true).Bool(false).Point(0, 0, 0);
  CW two;
  two.Bool(false).UB(0, 8).Double(Tolerance).NUB(1).UB(0, 1).UB(0, 1).Bool(false).NUB(2);
  two.NUB(1).Append(Shell({sphere}, {false}));
  two.NUB(2).Append(Shell({sphere, sphere}, {false, false})).Append(Shell({sphere}, {false}));
  two.Append(FaceBases(4));
  StreamReader reader2(two.w);
  const PRCRM_CompressedBrep& b2 = ReadBody(reader2).body;
  EXPECT_EQ(reader2.Consumed(), two.w.BitCount());
  ASSERT_EQ(b2.connexes.size(), 2u);
  EXPECT_EQ(b2.connexes[1].shells.size(), 2u);
  EXPECT_EQ(b2.connexes[1].shells[1].first_face, 3u);
  EXPECT_EQ(b2.faces.size(), 4u);
}

TEST(CompressedBrep, HostileBodiesFailWithTheFieldNamed)
{
  CW sphere;
  sphere.FaceCode(11).Bool(true).Bool(false).Point(0, 0, 0);
  auto nurbsFace = [](const std::function<void(CW&)>& tail) {
    CW c;
    c.FaceCode(13).Bool(true).Bool(false);
    tail(c);
    return c;
  };
  struct Case {
    const char* name;
    CW body;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"face count that cannot fit", BodyHead(1, 0, 0).Bool(false).NUB(1000000).Append(sphere), "face count 1000000"},
      {"connex count that cannot fit",
       CW().Bool(false).UB(0, 8).Double(Tolerance).NUB(1).UB(0, 1).UB(0, 1).Bool(false).NUB(70000), "connex count"},
      {"iso flags that do not match the faces", BodyHead(1, 0, 0).Append(Shell({sphere, sphere}, {true, false})),
       "iso flags of a shell name 1 iso faces but 0"},
      {"curve code where a face is expected", BodyHead(1, 0, 0).Bool(true).CurveCode(0).UB(0, 8),
       "where a compressed face"},
      {"loop code where a face is expected", BodyHead(1, 0, 0).Bool(true).FaceCode(1), "loop code 1"},
      {"face code 15", BodyHead(1, 0, 0).Bool(true).FaceCode(15), "face code 15"},
      {"ellipse", BodyHead(1, 0, 0).Bool(true).FaceCode(3).Bool(true).Bool(true).Bool(true).CurveCode(12), "ellipse"},
      {"curve code 3.2",
       BodyHead(1, 0, 0).Bool(true).FaceCode(3).Bool(true).Bool(true).Bool(true).Bool(true).UB(3, 2).UB(2, 2),
       "curve code 3.2"},
      {"face code inside a loop",
       BodyHead(1, 0, 0).Bool(true).FaceCode(11).Bool(true).Bool(true).Bool(false).Bool(true).FaceCode(5),
       "face code 5 inside an analytic loop"},
      {"Hermite curve of one point",
       BodyHead(1, 0, 0)
           .Bool(true)
           .FaceCode(11)
           .Bool(true)
           .Bool(true)
           .Bool(false)
           .Bool(true)
           .CurveCode(2)
           .NewVertex(0, 0, 0)
           .NewVertex(1, 0, 0)
           .UB(1, 4)
           .UB(1, 1),
       "Hermite curve of 1 points"},
      {"Hermite points of zero width beyond the cap",
       BodyHead(1, 0, 0)
           .Bool(true)
           .FaceCode(11)
           .Bool(true)
           .Bool(true)
           .Bool(false)
           .Bool(true)
           .CurveCode(2)
           .NewVertex(0, 0, 0)
           .NewVertex(1, 0, 0)
           .UB(15, 4)
           .UB(30000, 15)
           .UB(0, 6),
       "of zero width exceed"},
      {"NURBS multiplicities too small", BodyHead(1, 0, 0).Bool(true).Append(nurbsFace([](CW& c) {
         c.UB(3, 5).UB(1, 5).UB(2, 16).Bool(false).UB(1, 3).Bool(true).UB(2, 16).Bool(false).UB(2, 2).Bool(true);
       })),
       "fewer than degree 3 + 2"},
      {"NURBS offsets wider than 32 bits", BodyHead(1, 0, 0).Bool(true).Append(nurbsFace([](CW& c) {
         c.UB(1, 5).UB(1, 5).UB(2, 16).Bool(false).UB(2, 2).Bool(true).UB(2, 16).Bool(false).UB(2, 2).Bool(true);
         c.Bool(false).Bool(false).UB(32, 20).UB(0, 20);
       })),
       "pole offset widths 32"},
      {"NURBS poles that cannot fit", BodyHead(1, 0, 0).Bool(true).Append(nurbsFace([](CW& c) {
         // Degree 1: 2000 distinct knots of multiplicity 3 in each direction give 5998 x 5998 poles.
         c.UB(1, 5).UB(1, 5).UB(2000, 16).Bool(false).UB(3, 2);
         for (int i = 1; i < 2000; ++i) {
           c.Bool(true);
         }
         c.UB(2000, 16).Bool(false).UB(3, 2);
         for (int i = 1; i < 2000; ++i) {
           c.Bool(true);
         }
         c.Bool(false).Bool(false).UB(0, 20).UB(0, 20);
       })),
       "NURBS first row and column pole count"},
      {"composite curves nested too deep",
       [] {
         CW c = BodyHead(1, 0, 0);
         c.Bool(true).FaceCode(11).Bool(true).Bool(true).Bool(false);
         for (int i = 0; i < 40; ++i) {
           c.Bool(true).CurveCode(13).NewVertex(0, 0, 0).NewVertex(0, 0, 0);
           c.w.Unsigned(3).Boolean(false).Unsigned(1);
         }
         return c;
       }(),
       "nested deeper than 16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StreamReader reader(c.body.w);
    try {
      ReadBody(reader);
      ADD_FAILURE() << "read without an error";
    } catch (const PRCBase_Exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("Compressed B-rep body"), std::string::npos) << e.what();
    }
  }
}

TEST(CompressedBrep, CutShortBodiesFailAtEveryBit)
{
  // Every prefix of a body with faces of several kinds ends in an orderly error.
  CW iso;
  iso.FaceCode(2).Double(0).Double(0).Bool(true).Append(IsoContent());
  CW nurbs;
  nurbs.FaceCode(13).Bool(true).Append(TrimmedAnalyticContent()).Append(BilinearNurbs());
  const CW body = BodyHead(4, 5, 4).Append(Shell({iso, nurbs}, {true, false})).Append(FaceBases(2));
  // Whole-byte prefixes: every one lacks bits the body needs.
  const std::vector<std::uint8_t>& bytes = body.w.Bytes();
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    CW cut;
    for (std::size_t i = 0; i < n; ++i) {
      cut.UB(bytes[i], 8);
    }
    StreamReader reader(cut.w);
    EXPECT_THROW(ReadBody(reader), PRCBase_Exception) << n;
  }
}

TEST(CompressedBrep, WireBodyReadsItsCurveWithPointEnds)
{
  CW c;
  c.Bool(false).UB(0, 8).Double(Tolerance).Bool(true).CurveCode(0).Point(1, 2, 3).Point(-4, 5, 6);
  StreamReader reader(c.w);
  const auto& wire = reader.ReadAs<PRCSchema_TOPO_SingleWireBodyCompress>();
  EXPECT_EQ(reader.Consumed(), c.w.BitCount());
  EXPECT_TRUE(wire.flag);
  ASSERT_EQ(wire.curve, 0);
  const PRCRM_CompressedCurve& line = wire.body.curves[0];
  EXPECT_EQ(line.kind, PRCRM_CompressedCurveKind::Line);
  EXPECT_EQ(line.start, -1);
  EXPECT_DOUBLE_EQ(line.start_point.z, 3);
  EXPECT_DOUBLE_EQ(line.end_point.x, -4);

  CW face;
  face.Bool(false).UB(0, 8).Double(Tolerance).Bool(true).FaceCode(2);
  StreamReader reader2(face.w);
  EXPECT_THROW(reader2.ReadAs<PRCSchema_TOPO_SingleWireBodyCompress>(), PRCBase_Exception);
}

} // namespace
} // namespace quarn::internal::test
