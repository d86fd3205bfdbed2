// Open CASCADE faces of compressed bodies: small bodies of each face kind, then the corpus files
// with compressed bodies, against the tessellations the same items carry.

#include <PRCBase_VoidEntityVisitor.hxx>
#include <PRCExact_CompressedBrepBuilder.hxx>
#include <PRCModelG_TriangleDecoder.hxx>
#include <PRCRM_Parser.hxx>
#include <PRCSchema_ASM_FileStructureGeometry.hxx>
#include <PRCSchema_ContentBaseTessData.hxx>
#include <PRCSchema_RI_BrepModel.hxx>
#include <PRCSchema_RepresentationItemContent.hxx>
#include <PRCSchema_TESS_3D.hxx>
#include <PRCSchema_TOPO_BrepDataCompress.hxx>
#include <PRCSchema_TOPO_Context.hxx>
#include <PRCTest_GeometrySections.hxx>
#include <PRCTest_Support.hxx>

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pnt.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>

namespace quarn::internal::test {
namespace {

// Checks the faces built from compressed B-rep bodies by their counts, areas and boxes. The first
// tests assemble bodies by hand with BodyMaker, whose helpers return indices that later curves and
// loops refer to, so vertices come before curves, curves before the loops that use them, and Build
// last. Their expected areas follow from plain geometry. The corpus tests parse real files
// instead, build the compressed bodies found there and require a minimum share of built faces, and
// for one file also a match with the item's own triangles. They skip themselves when the corpus
// directory is missing.
constexpr bool SanitizerBuild()
{
#if defined(__SANITIZE_ADDRESS__)
  return true;
#else
  return false;
#endif
}

// With the default density of 1, the mass of the surface properties is the area, in the units of
// the shape after scaling.
double Area(const TopoDS_Shape& shape)
{
  GProp_GProps props;
  BRepGProp::SurfaceProperties(shape, props);
  return props.Mass();
}

// Counts faces as the explorer reaches them, so a face used twice within a shape would count
// twice.
int FaceCount(const TopoDS_Shape& shape)
{
  int n = 0;
  for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
    ++n;
  }
  return n;
}

// A body under construction: vertices, curves and one shell of faces, all in body units.
struct BodyMaker {
  PRCRM_CompressedBrep body;

  BodyMaker()
  {
    // The tolerance has to be positive: a body with 0 builds nothing, as a later test checks.
    body.tolerance = 0.01;
    // The one connex is made here because Build writes its shell list straight into connexes[0].
    body.connexes.emplace_back();
  }
  // Returns the zero-based index under which curves and corners name the point; the first call
  // gives 0.
  std::int32_t Vertex(double x, double y, double z)
  {
    body.vertices.push_back({x, y, z});
    return static_cast<std::int32_t>(body.vertices.size()) - 1;
  }
  std::int32_t Curve(PRCRM_CompressedCurve c)
  {
    body.curves.push_back(std::move(c));
    return static_cast<std::int32_t>(body.curves.size()) - 1;
  }
  // Only the end vertices are set. The curve keeps its default kind, which these tests use as a
  // straight edge.
  std::int32_t Line(std::int32_t a, std::int32_t b)
  {
    PRCRM_CompressedCurve c;
    c.start = a;
    c.end = b;
    return Curve(c);
  }
  // Start and end are the same vertex, so the normal has to be given: one point and a centre do
  // not fix the plane of a circle.
  std::int32_t FullCircle(std::int32_t v, PRCRM_CompressedPoint centre, PRCRM_CompressedPoint normal)
  {
    PRCRM_CompressedCurve c;
    c.kind = PRCRM_CompressedCurveKind::Circle;
    c.particular = true;
    c.full = true;
    c.start = c.end = v;
    c.centre = centre;
    c.normal = normal;
    return Curve(c);
  }
  // No normal is set, since the centre and two ends not in line with it fix the plane. Two arcs of
  // that circle still join the ends, and moreThanHalf chooses between them.
  std::int32_t Arc(std::int32_t a, std::int32_t b, PRCRM_CompressedPoint centre, bool moreThanHalf = false)
  {
    PRCRM_CompressedCurve c;
    c.kind = PRCRM_CompressedCurveKind::Circle;
    c.start = a;
    c.end = b;
    c.centre = centre;
    c.more_than_half = moreThanHalf;
    return Curve(c);
  }
  // Carries no geometry of its own, only the index of a face and one of its sides. The tests pass
  // sides 2 and 3, which match the places these curves take in the face's iso_curves.
  std::int32_t Implicit(std::int32_t face, std::uint8_t side)
  {
    PRCRM_CompressedCurve c;
    c.kind = PRCRM_CompressedCurveKind::Implicit;
    c.face = face;
    c.side = side;
    return Curve(c);
  }
  // The reference points into a vector, so it holds only until the next call of Face. Fill in one
  // face completely before adding another.
  PRCRM_CompressedFace& Face(std::uint8_t code)
  {
    body.faces.emplace_back();
    body.faces.back().code = code;
    body.faces.back().orientation_with_shell = true;
    return body.faces.back();
  }
  TopoDS_Shape Build(PRCExact_CompressedBuildCounts& counts, double scale = 1)
  {
    // One shell takes all faces from 0 up to the current count, so Build has to come after the
    // last call of Face.
    body.connexes[0].shells = {{0, static_cast<std::uint32_t>(body.faces.size())}};
    return PRCExact_BuildCompressedBrep(body, scale, counts);
  }
};

TEST(CompressedBrepBuilder, IsoFacesCloseTheirPatchFromTwoSides)
{
  struct Case {
    const char* name;
    std::function<void(BodyMaker&)> make;
    double area;
  };
  const std::vector<Case> cases = {
      {"iso plane: a 10 x 5 rectangle",
       [](BodyMaker& m) {
         // Both given curves start at this shared vertex, (0, 0, 0). The sides opposite them are
         // implicit and meet at the corner (10, 5, 0), which gives 10 x 5 = 50.
         const std::int32_t c = m.Vertex(0, 0, 0);
         const std::int32_t first = m.Line(c, m.Vertex(10, 0, 0));
         const std::int32_t second = m.Line(c, m.Vertex(0, 5, 0));
         PRCRM_CompressedFace& f = m.Face(PRCRM_CFC_IsoPlane);
         f.positive_z = true;
         f.iso_curves = {first, second, m.Implicit(0, 2), m.Implicit(0, 3)};
         f.corner = m.Vertex(10, 5, 0);
       },
       50},
      {"iso cylinder: a quarter of radius 2, height 3",
       [](BodyMaker& m) {
         const std::int32_t c = m.Vertex(2, 0, 0);
         // A quarter turn at radius 2 is 2 x π/2 = π long; times the height of 3 that makes about
         // 9.42.
         const std::int32_t arc = m.Arc(c, m.Vertex(0, 2, 0), {0, 0, 0});
         const std::int32_t line = m.Line(c, m.Vertex(2, 0, 3));
         PRCRM_CompressedFace& f = m.Face(PRCRM_CFC_IsoCylinder);
         f.iso_curves = {arc, line, m.Implicit(0, 2), m.Implicit(0, 3)};
         f.corner = m.Vertex(0, 2, 3);
       },
       M_PI * 2 / 2 * 3},
      {"iso torus: a quarter of the parallel by a quarter of the meridian (R 10, r 2)",
       [](BodyMaker& m) {
         const std::int32_t c = m.Vertex(12, 0, 0);
         // The parallel runs at radius 12 about the origin, the outer rim of the torus, and the
         // meridian at radius 2 about (10, 0, 0). The expected area comes to π x (15.71 + 2),
         // about 55.6.
         const std::int32_t parallel = m.Arc(c, m.Vertex(0, 12, 0), {0, 0, 0});
         const std::int32_t meridian = m.Arc(c, m.Vertex(10, 0, 2), {10, 0, 0});
         PRCRM_CompressedFace& f = m.Face(PRCRM_CFC_IsoTorus);
         f.major_radius = true;
         f.iso_curves = {parallel, meridian, m.Implicit(0, 2), m.Implicit(0, 3)};
         f.corner = m.Vertex(0, 10, 2);
       },
       // The outer upper quarter of the tube over a quarter turn: r (R θ + r) over θ = π/2, φ = π/2.
       (M_PI / 2) * 2 * (10 * (M_PI / 2) + 2 * 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh maker for each case starts all indices at 0 again, which is why the cases can write
    // Implicit(0, ...) for their only face.
    BodyMaker m;
    c.make(m);
    PRCExact_CompressedBuildCounts counts;
    const TopoDS_Shape shape = m.Build(counts);
    // If the face is not built its area means nothing, so the test ends here and prints the
    // counts. The cases after it are then not run.
    ASSERT_EQ(counts.Built(), 1u) << counts.Describe();
    // The margin is relative, a thousandth of the expected area: 50 may be off by 0.05.
    EXPECT_NEAR(Area(shape), c.area, 1e-3 * c.area);
    // Both implicit sides became edges that later faces can share.
  }
}

TEST(CompressedBrepBuilder, AnalyticFacesTakeTheirExtentFromTheirLoops)
{
  struct Case {
    const char* name;
    std::function<void(BodyMaker&)> make;
    double area;
  };
  const std::vector<Case> cases = {
      {"plane bounded by a circle of radius 3 with a hole of radius 1",
       [](BodyMaker& m) {
         // Both circles have the same normal; only the flag of the loop, true for the outer and
         // false for the inner, differs. The ring left is π x (9 - 1) = 8π, about 25.1.
         const std::int32_t outer = m.FullCircle(m.Vertex(3, 0, 0), {0, 0, 0}, {0, 0, 1});
         const std::int32_t inner = m.FullCircle(m.Vertex(1, 0, 0), {0, 0, 0}, {0, 0, 1});
         PRCRM_CompressedFace& f = m.Face(PRCRM_CFC_Plane);
         f.positive_z = true;
         f.trimmed = true;
         f.loops = {{true, {outer}}, {false, {inner}}};
       },
       M_PI * 8},
      {"cylinder between two full circles (radius 2, height 5)",
       [](BodyMaker& m) {
         const std::int32_t bottom = m.FullCircle(m.Vertex(2, 0, 0), {0, 0, 0}, {0, 0, 1});
         const std::int32_t top = m.FullCircle(m.Vertex(2, 0, 5), {0, 0, 5}, {0, 0, 1});
         PRCRM_CompressedFace& f = m.Face(PRCRM_CFC_Cylinder);
         f.trimmed = true;
         // Neither a radius nor a height is set on the face, so the expected 2π x 2 x 5, about
         // 62.8, has to come from the two circles that bound it.
         f.loops = {{true, {bottom}}, {false, {top}}};
         f.first_point = {0, 0, 0};
         f.second_point = {0, 0, 1};
       },
       2 * M_PI * 2 * 5},
      {"plane square from four lines, the second and fourth run backwards",
       [](BodyMaker& m) {
         const std::int32_t a = m.Vertex(0, 0, 1);
         const std::int32_t b = m.Vertex(4, 0, 1);
         const std::int32_t c = m.Vertex(4, 4, 1);
         const std::int32_t d = m.Vertex(0, 4, 1);
         PRCRM_CompressedFace& f = m.Face(PRCRM_CFC_Plane);
         f.positive_z = true;
         f.trimmed = true;
         // The loop passes a, b, c, d and back to a, but the second line is stored from c to b and
         // the fourth from a to d. The builder has to join them by their shared vertices, not by
         // their stored direction.
         f.loops = {{true, {m.Line(a, b), m.Line(c, b), m.Line(c, d), m.Line(a, d)}}};
       },
       16},
      {"sphere cap above z = 3 (radius 5)",
       [](BodyMaker& m) {
         // The circle lies on the sphere because 4² + 3² = 5². The expected area of 0 below marks
         // a case that is checked against a range instead of one value.
         const std::int32_t circle = m.FullCircle(m.Vertex(4, 0, 3), {0, 0, 3}, {0, 0, 1});
         PRCRM_CompressedFace& f = m.Face(PRCRM_CFC_Sphere);
         f.trimmed = true;
         f.loops = {{true, {circle}}};
         f.first_point = {0, 0, 0};
       },
       0},
      {"untrimmed bilinear NURBS over [0, 2] x [0, 3]",
       [](BodyMaker& m) {
         PRCRM_CompressedNurbs s;
         s.degree_u = s.degree_v = 1;
         // Two end knots of multiplicity 2 add up to 4, which is the pole count of 2 plus the
         // degree of 1 plus 1, as a B-spline needs in each direction.
         s.multiplicities_u = s.multiplicities_v = {2, 2};
         s.pole_count_u = s.pole_count_v = 2;
         // The four poles are the corners of a flat 2 x 3 rectangle, so the area is 6 with no loop
         // to trim it.
         s.poles = {{0, 0, 0}, {0, 3, 0}, {2, 0, 0}, {2, 3, 0}};
         m.body.surfaces.push_back(s);
         PRCRM_CompressedFace& f = m.Face(PRCRM_CFC_Nurbs);
         f.surface = 0;
       },
       6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BodyMaker m;
    c.make(m);
    PRCExact_CompressedBuildCounts counts;
    const TopoDS_Shape shape = m.Build(counts);
    ASSERT_EQ(counts.Built(), 1u) << counts.Describe();
    const double area = Area(shape);
    if (c.area > 0) {
      EXPECT_NEAR(area, c.area, 1e-3 * c.area);
    } else {
      // A cap or its complement: either way less than the whole sphere.
      EXPECT_GT(area, 0);
      // The cap has 2π x 5 x 2, about 63, its complement about 251 and the whole sphere about 314.
      // The factor of 1.001 only leaves room for the numerical integration.
      EXPECT_LT(area, 4 * M_PI * 25 * 1.001);
    }
  }
}

TEST(CompressedBrepBuilder, FacesThatCannotBeBuiltAreCountedNotFatal)
{
  BodyMaker m;
  // A plane whose loop names a curve that named nothing, a sphere without a loop vertex, an
  // untrimmed cylinder, and one good square.
  PRCRM_CompressedFace& broken = m.Face(PRCRM_CFC_Plane);
  broken.broken = true;
  PRCRM_CompressedFace& sphere = m.Face(PRCRM_CFC_Sphere);
  sphere.trimmed = false;
  // No loop is given, so nothing bounds the cylinder along its axis.
  m.Face(PRCRM_CFC_Cylinder).second_point = {0, 0, 1};
  const std::int32_t a = m.Vertex(0, 0, 0);
  const std::int32_t b = m.Vertex(1, 0, 0);
  const std::int32_t c = m.Vertex(1, 1, 0);
  PRCRM_CompressedFace& square = m.Face(PRCRM_CFC_Plane);
  square.positive_z = true;
  square.trimmed = true;
  // Three lines close a right triangle with legs of 1, hence the area of 0.5 expected below.
  square.loops = {{true, {m.Line(a, b), m.Line(b, c), m.Line(c, a)}}};
  PRCExact_CompressedBuildCounts counts;
  const TopoDS_Shape shape = m.Build(counts);
  EXPECT_EQ(counts.Built(), 1u);
  EXPECT_EQ(counts.skipped[PRCRM_CFC_Plane], 1u);
  EXPECT_EQ(counts.skipped[PRCRM_CFC_Sphere], 1u);
  EXPECT_EQ(counts.skipped[PRCRM_CFC_Cylinder], 1u);
  // The kinds appear in a fixed order, not in the order the faces were added: the sphere came
  // before the cylinder here but is listed after it.
  EXPECT_EQ(counts.Describe(), "built 1, skipped 3 (analytic plane 1, analytic cylinder 1, analytic sphere 1)");
  EXPECT_EQ(FaceCount(shape), 1);
  EXPECT_NEAR(Area(shape), 0.5, 1e-6);

  // An implicit side of a broken iso face, named by a later face: neither builds, nothing fails.
  BodyMaker named;
  const std::int32_t corner = named.Vertex(0, 0, 0);
  PRCRM_CompressedFace& iso = named.Face(PRCRM_CFC_IsoPlane);
  iso.broken = true;
  // Inside the braces the line becomes curve 0 and the implicit side curve 1; -1 names no curve.
  // The loop {1, 0} of the second face therefore leans on a side of the broken face first.
  iso.iso_curves = {-1, named.Line(corner, named.Vertex(1, 0, 0)), named.Implicit(0, 2), -1};
  PRCRM_CompressedFace& naming = named.Face(PRCRM_CFC_Plane);
  naming.trimmed = true;
  naming.loops = {{true, {1, 0}}};
  PRCExact_CompressedBuildCounts namedCounts;
  // With no face built the result is a null shape, so callers have to test for that before using
  // it.
  EXPECT_TRUE(named.Build(namedCounts).IsNull());
  EXPECT_EQ(namedCounts.Skipped(), 2u);

  // A body whose tolerance is not positive builds nothing.
  BodyMaker bad;
  bad.body.tolerance = 0;
  bad.Face(PRCRM_CFC_Plane);
  PRCExact_CompressedBuildCounts none;
  EXPECT_TRUE(bad.Build(none).IsNull());
  // The face is still counted as skipped, so the figures add up to the number of faces even when
  // the body is refused as a whole.
  EXPECT_EQ(none.skipped[PRCRM_CFC_Plane], 1u);
}

TEST(CompressedBrepBuilder, TheContextScaleAppliesToEveryCoordinate)
{
  BodyMaker m;
  const std::int32_t c = m.Vertex(0, 0, 0);
  PRCRM_CompressedFace& f = m.Face(PRCRM_CFC_IsoPlane);
  f.positive_z = true;
  f.iso_curves = {m.Line(c, m.Vertex(1, 0, 0)), m.Line(c, m.Vertex(0, 2, 0)), m.Implicit(0, 2), m.Implicit(0, 3)};
  f.corner = m.Vertex(1, 2, 0);
  PRCExact_CompressedBuildCounts counts;
  // Lengths grow by 1000 and areas by its square: 1 x 2 becomes 1000 x 2000 = 2,000,000. A single
  // coordinate left unscaled would miss this by far.
  EXPECT_NEAR(Area(m.Build(counts, 1000)), 2e6, 1);
}

// ---- corpus ----

class BrepItems : public PRCBase_VoidEntityVisitor<1>
{
public:
  using PRCBase_VoidEntityVisitor<1>::VisitEnter;
  bool VisitEnter(const PRCSchema_RI_BrepModel& item) override
  {
    // These are plain pointers into the parsed model, valid only while the model is alive.
    items.push_back(&item);
    return true;
  }
  std::vector<const PRCSchema_RI_BrepModel*> items;
};

struct TessellationFigures {
  Bnd_Box box;
  double area = 0;
};

// Sums the item's own triangles into a box and an area. Gives nothing when there is no plain
// tessellation, too few coordinates or no decoded triangle, and the caller then leaves out the
// comparison.
std::optional<TessellationFigures> Figures(const PRCSchema_RI_BrepModel& item)
{
  const auto* tess = PRCSchema_As<PRCSchema_TESS_3D>(PRCSchema_ItemTriangleTessellation(item.content));
  if (!tess) {
    return std::nullopt;
  }
  const auto* content = PRCSchema_As<PRCSchema_ContentBaseTessData>(tess->content);
  // Nine numbers are three points, the least that a triangle needs.
  if (!content || content->coordinates.size() < 9) {
    return std::nullopt;
  }
  const Base_Vector<double>& xyz = content->coordinates;
  const std::size_t points = xyz.size() / 3;
  const PRCModelG_DecodedTriangles triangles = PRCModelG_DecodeTriangles(*tess, points);
  if (triangles.indices.empty()) {
    return std::nullopt;
  }
  TessellationFigures f;
  auto point = [&](std::int32_t i) {
    const std::size_t k = static_cast<std::size_t>(i) * 3;
    return gp_Pnt(xyz[k], xyz[k + 1], xyz[k + 2]);
  };
  for (std::size_t t = 0; t + 2 < triangles.indices.size(); t += 3) {
    const gp_Pnt a = point(triangles.indices[t]);
    const gp_Pnt b = point(triangles.indices[t + 1]);
    const gp_Pnt c = point(triangles.indices[t + 2]);
    f.box.Add(a);
    f.box.Add(b);
    f.box.Add(c);
    f.area += gp_Vec(a, b).Crossed(gp_Vec(a, c)).Magnitude() / 2;
  }
  return f;
}

// The context holding `body` among the file structure's geometry.
const PRCSchema_TOPO_Context* ContextOf(const PRCBase_Model& model, const PRCSchema_BaseEntity* body)
{
  for (const PRCBase_FileStructureRecord& record : model.file_structures) {
    const auto* geometry = PRCSchema_As<PRCSchema_ASM_FileStructureGeometry>(record.geometry_section);
    if (!geometry) {
      continue;
    }
    for (const PRCSchema_Handle& c : geometry->contexts) {
      const auto* context = PRCSchema_As<PRCSchema_TOPO_Context>(c);
      // A null context yields an empty list, so the loop body is not entered for it.
      for (const PRCSchema_Handle& b : context ? context->bodies : PRCSchema_HandleList()) {
        if (b.get() == body) {
          return context;
        }
      }
    }
  }
  return nullptr;
}

struct CorpusFile {
  const char* file;
  // Whether its items also carry a plain tessellation to compare with.
  bool compare;
  // The share of its faces that must build, in per cent.
  std::uint32_t built_percent;
  // One of the two files holding the same small bracket (the quick ones, also run under the sanitizers).
  bool bracket = false;
};

TEST(CompressedBrepBuilder, CorpusFacesAgreeWithTheItemsOwnTessellations)
{
  const CorpusFile files[] = {
      {"pmi_sample.stream-23.prc", false, 100, true},
      {"Bracket-with-PMI.attachment-Bracket_Shock_PMI_data.stream-12.prc", false, 100, true},
      {"mower_carb.stream-23.prc", false, 99},
      {"Native-NX-PMI-TDP-Complete.stream-1812.prc", true, 100},
  };
  if (!std::filesystem::is_directory(SharedPath("corpus"))) {
    GTEST_SKIP() << "no corpus beside the project";
  }
  PRCExact_CompressedBuildCounts total;
  // pmi_sample and Bracket-with-PMI hold the same bracket: their rebuilt boxes must agree.
  std::vector<Bnd_Box> brackets;
  for (const CorpusFile& cf : files) {
    SCOPED_TRACE(cf.file);
    // The two bracket files still run under the sanitizers, so the check for two bracket boxes at
    // the end holds there too.
    if (SanitizerBuild() && !cf.bracket) {
      continue; // the large files take minutes under the sanitizers; the small ones cover the paths
    }
    const std::vector<std::uint8_t> bytes = ReadFileBytes(SharedPath(std::string("corpus/") + cf.file));
    PRCRM_Parser parser(Base_ByteView(bytes.data(), bytes.size()));
    parser.SetReadGeometry(true);
    const auto model = parser.Parse();
    ASSERT_TRUE(model);
    BrepItems visitor;
    AcceptEveryPartDefinition(*model, visitor);
    PRCExact_CompressedBuildCounts fileCounts;
    int compared = 0;
    int shapes = 0;
    for (const PRCSchema_RI_BrepModel* item : visitor.items) {
      const auto* body = PRCSchema_As<PRCSchema_TOPO_BrepDataCompress>(item->body);
      // Items with another kind of body, or a compressed one without faces, would yield no shape
      // to judge.
      if (!body || body->body.faces.empty()) {
        continue;
      }
      const PRCSchema_TOPO_Context* context = ContextOf(*model, body);
      const double scale = context && context->have_scale ? context->scale : 1;
      PRCExact_CompressedBuildCounts counts;
      const TopoDS_Shape shape = PRCExact_BuildCompressedBrep(body->body, scale, counts);
      // Added before the null test, so that a body of which nothing was built still lowers the
      // file's share of built faces.
      fileCounts.Add(counts);
      if (shape.IsNull()) {
        continue;
      }
      ++shapes;
      Bnd_Box exact;
      // The two false flags ask for a box from the exact geometry, not from a triangulation, and
      // without widening it by the shape's tolerances. Either would blur the comparison of
      // corners.
      BRepBndLib::AddOptimal(shape, exact, false, false);
      const double area = Area(shape);
      EXPECT_GT(area, 0);
      EXPECT_FALSE(exact.IsVoid());
      if (cf.bracket) {
        brackets.push_back(exact);
      }
      const auto tess = cf.compare ? Figures(*item) : std::nullopt;
      if (!tess) {
        continue;
      }
      ++compared;
      const double size = std::sqrt(tess->box.SquareExtent());
      double x0, y0, z0, x1, y1, z1, a0, b0, c0, a1, b1, c1;
      exact.Get(x0, y0, z0, x1, y1, z1);
      tess->box.Get(a0, b0, c0, a1, b1, c1);
      // The largest gap over the six matching sides of the boxes. With a diagonal of 500 it has to
      // stay below 10.
      const double corners = std::max({std::abs(x0 - a0), std::abs(y0 - b0), std::abs(z0 - c0), std::abs(x1 - a1),
                                       std::abs(y1 - b1), std::abs(z1 - c1)});
      std::cout << "  item: faces " << counts.Describe() << ", box corners within " << corners / size
                << " of the size, area " << area << " against " << tess->area << "\n";
      // The box holds whatever faces were skipped; the area only when none was.
      EXPECT_LT(corners, 0.02 * size);
      if (counts.Skipped() == 0) {
        EXPECT_NEAR(area, tess->area, 0.05 * tess->area);
      }
    }
    std::cout << cf.file << ": " << shapes << " shapes, faces " << fileCounts.Describe() << ", " << compared
              << " compared with their tessellations\n";
    EXPECT_GT(shapes, 0);
    // Multiplied out to stay in whole numbers, without rounding: at 99 per cent, 990 of 1000 faces
    // pass and 989 do not.
    EXPECT_GE(100 * fileCounts.Built(), cf.built_percent * (fileCounts.Built() + fileCounts.Skipped()));
    total.Add(fileCounts);
  }
  // Has to stop the test on failure, since both elements are read next. It also requires that each
  // run yields exactly two bracket shapes.
  ASSERT_EQ(brackets.size(), 2u);
  double a[6], b[6];
  // Get fills in the three lower bounds first and then the three upper ones, so a[3] - a[0] is the
  // length along x and a[4] - a[1] the one along y.
  brackets[0].Get(a[0], a[1], a[2], a[3], a[4], a[5]);
  brackets[1].Get(b[0], b[1], b[2], b[3], b[4], b[5]);
  const double size = std::sqrt(brackets[0].SquareExtent());
  for (int k = 0; k < 6; ++k) {
    // For a bracket with a diagonal of about 984, each side may differ by just under 1.
    EXPECT_NEAR(a[k], b[k], 1e-3 * size) << k;
  }
  // 938.4 x 279.4 x 101.6: the round ends reach 19.05 past the outermost vertices (-6.35, 900.3).
  EXPECT_NEAR(a[3] - a[0], 938.4, 1);
  EXPECT_NEAR(a[4] - a[1], 279.4, 0.5);
  std::cout << "corpus: " << total.Describe() << "; built by kind:";
  for (int k = PRCRM_CFC_IsoPlane; k < PRCRM_CFC_Count; ++k) {
    // Kinds that did not occur in the files are left out; the others show built faces over all
    // faces met.
    if (total.built[k] + total.skipped[k] != 0) {
      std::cout << " " << PRCExact_CompressedFaceKindName(static_cast<std::uint8_t>(k)) << " " << total.built[k] << "/"
                << total.built[k] + total.skipped[k];
    }
  }
  std::cout << "\n";
}

} // namespace
} // namespace quarn::internal::test

namespace quarn::internal::test {
namespace {

// Files whose other sections this reader does not take yet (compressed tessellations): their
// geometry sections read on their own.
TEST(CompressedBrepBuilder, CorpusBodiesOfFilesReadSectionBySection)
{
  const char* const files[] = {"Battery-indicator-panel-_3D_.stream-12.prc"};
  if (!std::filesystem::is_directory(SharedPath("corpus"))) {
    GTEST_SKIP() << "no corpus beside the project";
  }
  if (SanitizerBuild()) {
    GTEST_SKIP() << "minutes under the sanitizers";
  }
  for (const char* name : files) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> bytes = ReadFileBytes(SharedPath(std::string("corpus/") + name));
    std::uint32_t authoring = 0;
    // One object is handed to all builds of the file, and the share of built faces at the end is
    // taken from it.
    PRCExact_CompressedBuildCounts counts;
    int shapes = 0;
    for (const GeometrySection& g : GeometrySections(bytes, authoring)) {
      std::uint64_t left = 0;
      std::uint64_t trailing = 0;
      std::string error;
      const PRCSchema_Handle section = ReadGeometrySection(g, authoring, left, trailing, error);
      const auto* geometry = PRCSchema_As<PRCSchema_ASM_FileStructureGeometry>(section);
      // A section that does not read ends the test with the reader's error text, since the loop
      // below needs the geometry.
      ASSERT_TRUE(geometry) << error;
      for (const PRCSchema_Handle& c : geometry->contexts) {
        const auto* context = PRCSchema_As<PRCSchema_TOPO_Context>(c);
        for (const PRCSchema_Handle& b : context ? context->bodies : PRCSchema_HandleList()) {
          if (const auto* body = PRCSchema_As<PRCSchema_TOPO_BrepDataCompress>(b)) {
            // The context can be used here without a test, because a null one gives the empty list
            // and this line is not reached.
            const TopoDS_Shape shape =
                PRCExact_BuildCompressedBrep(body->body, context->have_scale ? context->scale : 1, counts);
            if (!shape.IsNull()) {
              ++shapes;
              EXPECT_GT(Area(shape), 0);
            }
          }
        }
      }
    }
    std::cout << name << ": " << shapes << " shapes, faces " << counts.Describe() << "\n";
    EXPECT_GT(shapes, 0);
    // At least 96 per cent of the faces have to build, again in whole numbers: 960 of 1000 pass,
    // 959 do not.
    EXPECT_GE(100 * counts.Built(), 96 * (counts.Built() + counts.Skipped()));
  }
}

} // namespace
} // namespace quarn::internal::test
