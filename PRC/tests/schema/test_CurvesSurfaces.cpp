/*
 * Feeds hand-built bit streams to the curve and surface readers and checks both the decoded fields
 * and the number of bits taken. A test writes its expected layout with BitWriter, reads it back
 * through a StreamReader, and compares Consumed() with BitCount(), so that a field read too wide
 * or too narrow shows up even when the values happen to agree. Streams that embed a transformation
 * go through GeometryReader, which replaces the transformation driver with a one-byte one;
 * Transformation() writes the matching byte. Further cases cover pointers to curves and surfaces,
 * and sizes the stream cannot hold, which must end in PRCBase_Exception.
 */
#include <PRCBase_Exception.hxx>
#include <PRCRM_BaseDriver.hxx>
#include <PRCSchema_CRV_Circle.hxx>
#include <PRCSchema_CRV_Line.hxx>
#include <PRCSchema_CRV_NURBS.hxx>
#include <PRCSchema_ContentCurve.hxx>
#include <PRCSchema_ContentSurface.hxx>
#include <PRCSchema_Domain.hxx>
#include <PRCSchema_Interval.hxx>
#include <PRCSchema_Parameterization.hxx>
#include <PRCSchema_PtrCurve.hxx>
#include <PRCSchema_PtrSurface.hxx>
#include <PRCSchema_SURF_Cone.hxx>
#include <PRCSchema_SURF_Cylinder.hxx>
#include <PRCSchema_SURF_NURBS.hxx>
#include <PRCSchema_SURF_Plane.hxx>
#include <PRCSchema_SURF_Sphere.hxx>
#include <PRCSchema_SURF_Torus.hxx>
#include <PRCSchema_Transformation3D.hxx>
#include <PRCSchema_UVParameterization.hxx>
#include <PRCTest_Support.hxx>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace quarn::internal::test {
namespace {

// Reads a transformation as an operator whose behaviour byte is 0 (the byte alone), so that the
// layouts here do not depend on the transformation reader's own cases.
class TransformationByteDriver final : public PRCRM_BaseDriver
{
public:
  // Takes one character and leaves the entity as Create made it, so tests can check that a
  // transformation is present but not its values. A nonzero byte means the stream is out of step;
  // it is reported as a test failure, not thrown, and reading goes on.
  void Paste(PRCRM_BitView& view, PRCSchema_Handle&, PRCRM_ParserContext&) const override
  {
    EXPECT_EQ(PRCRM_ReadCharacter(view), 0u);
  }
  void Create(PRCSchema_Handle& entity) const override { entity = PRCSchema_New<PRCSchema_Transformation3D>(); }
};

// Reader for streams that embed a transformation. With a plain StreamReader the byte written by
// Transformation() would go to the registered driver instead.
class GeometryReader : public StreamReader
{
public:
  explicit GeometryReader(const BitWriter& w) : StreamReader(w)
  {
    // The driver already registered under this code is taken out first, so that the insertion
    // finds the code free.
    context.driver_table.TakeDriver(PRCSchema_Transformation3D::TypeCode);
    context.driver_table.InsertDriver(PRCSchema_Transformation3D::TypeCode,
                                      Base_MakeUnique<TransformationByteDriver>());
  }
};

// Writes the one zero byte that TransformationByteDriver expects, and returns the same writer so
// that calls can be chained.
BitWriter& Transformation(BitWriter& w)
{
  return w.Character(0);
}

// Curve content without base information: extend_info is 9, a nonzero value that the NURBS test
// looks for, and the last flag tells the reader whether points carry z.
BitWriter CurveContent(bool is3d)
{
  return BitWriter().Boolean(false).Unsigned(9).Boolean(is3d);
}

// Like CurveContent, but surface content has no is_3d flag, so the layout's own fields start right
// after extend_info.
BitWriter SurfaceContent()
{
  return BitWriter().Boolean(false).Unsigned(0);
}

// Gives each point and axis a value of its own: point 0 has 1 to 4, point 1 has 5 to 8, and point
// 2 on axis 3 has 2 * 4 + 3 + 1 = 12. No result is 0, so a coordinate that was read cannot be
// confused with the 0 left in one that was not stored.
double Coordinate(std::uint64_t point, int axis)
{
  return static_cast<double>(point) * 4 + axis + 1;
}

TEST(CurvesSurfaces, NurbsCurveReadsZAndWOnlyWhereTheFlagsSay)
{
  // highestPoint and highestKnot are last indices, as the stream stores them, so each list holds
  // one element more than its number says.
  struct Case {
    bool is3d;
    bool rational;
    std::uint32_t highestPoint;
    std::uint32_t highestKnot;
  };
  // The four cases go through every combination of the two flags. The last one has highest index
  // 0, which still means one point.
  for (const Case c :
       {Case{false, false, 3, 7}, Case{true, true, 2, 5}, Case{false, true, 1, 3}, Case{true, false, 0, 1}}) {
    BitWriter w = CurveContent(c.is3d).Boolean(c.rational).Unsigned(3).Unsigned(c.highestPoint).Unsigned(c.highestKnot);
    std::uint64_t doubles = 0;
    for (std::uint32_t i = 0; i <= c.highestPoint; ++i) {
      // Coordinates are interleaved point by point in the order x, y, z, w. A 2D curve that is not
      // rational has two Doubles a point, a 3D rational one has four.
      for (int axis = 0; axis < 4; ++axis) {
        if ((axis == 2 && !c.is3d) || (axis == 3 && !c.rational)) {
          continue;
        }
        w.Double(Coordinate(i, axis));
        ++doubles;
      }
    }
    // Checks the stream built here before the reader is blamed: the case with highest point 2 and
    // both flags set must have written 3 * (2 + 1 + 1) = 12 Doubles.
    EXPECT_EQ(doubles, (c.highestPoint + 1) * (2u + c.is3d + c.rational));
    for (std::uint32_t k = 0; k <= c.highestKnot; ++k) {
      w.Double(k * 0.5);
    }
    // Knot type, then curve form; the values differ so that a swap of the two would fail.
    w.Unsigned(4).Unsigned(6);

    StreamReader reader(w);
    const auto& curve = reader.ReadAs<PRCSchema_CRV_NURBS>();
    const std::string what = "is_3d " + std::to_string(c.is3d) + ", rational " + std::to_string(c.rational);
    EXPECT_EQ(reader.Consumed(), w.BitCount()) << what;
    // Must stop the test on failure, because the next line dereferences the same cast.
    ASSERT_TRUE(PRCSchema_As<PRCSchema_ContentCurve>(curve.base));
    EXPECT_EQ(PRCSchema_As<PRCSchema_ContentCurve>(curve.base)->extend_info, 9u);
    EXPECT_EQ(curve.is_rational, c.rational);
    EXPECT_EQ(curve.degree, 3u);
    ASSERT_EQ(curve.control_points.size(), c.highestPoint + 1u) << what;
    for (std::uint32_t i = 0; i <= c.highestPoint; ++i) {
      const PRCSchema_ControlPoint& p = curve.control_points[i];
      EXPECT_DOUBLE_EQ(p.x, Coordinate(i, 0));
      EXPECT_DOUBLE_EQ(p.y, Coordinate(i, 1));
      // Coordinates missing from the stream read as 0. That holds for w too: a curve that is not
      // rational has w 0, not 1, so code that divides by w has to look at is_rational first.
      EXPECT_DOUBLE_EQ(p.z, c.is3d ? Coordinate(i, 2) : 0) << what;
      EXPECT_DOUBLE_EQ(p.w, c.rational ? Coordinate(i, 3) : 0) << what;
    }
    ASSERT_EQ(curve.knots.size(), c.highestKnot + 1u);
    EXPECT_DOUBLE_EQ(curve.knots.back(), c.highestKnot * 0.5);
    EXPECT_EQ(curve.knot_type, 4u);
    EXPECT_EQ(curve.curve_form, 6u);
  }
}

TEST(CurvesSurfaces, NurbsSurfaceReadsRowsU_Major)
{
  for (const bool rational : {false, true}) {
    // All sizes come before any point: degrees 2 and 3, highest point indices 1 and 2, highest
    // knot indices 4 and 5. That makes two rows of three points, five knots in u and six in v.
    BitWriter w =
        SurfaceContent().Boolean(rational).Unsigned(2).Unsigned(3).Unsigned(1).Unsigned(2).Unsigned(4).Unsigned(5);
    // The u index is the outer loop, so the second point in the stream is u 0, v 1 with z 1. A
    // reader that nested the loops the other way would put it at u 1, v 0, where z 10 is expected.
    for (int u = 0; u < 2; ++u) {
      for (int v = 0; v < 3; ++v) {
        w.Double(u).Double(v).Double(10 * u + v);
        if (rational) {
          w.Double(0.5);
        }
      }
    }
    for (int k = 0; k < 5; ++k) {
      w.Double(k);
    }
    // The v knots run downwards from 0 to -5, which tells them apart from the u knots that run up
    // to 4.
    for (int k = 0; k < 6; ++k) {
      w.Double(-k);
    }
    w.Unsigned(1).Unsigned(2);

    StreamReader reader(w);
    const auto& surface = reader.ReadAs<PRCSchema_SURF_NURBS>();
    EXPECT_EQ(reader.Consumed(), w.BitCount()) << rational;
    EXPECT_EQ(surface.degree_in_u, 2u);
    EXPECT_EQ(surface.degree_in_v, 3u);
    // The outer list has one entry for each u index and the inner one an entry for each v index,
    // so a point is found as control_points[u][v].
    ASSERT_EQ(surface.control_points.size(), 2u);
    for (int u = 0; u < 2; ++u) {
      ASSERT_EQ(surface.control_points[u].size(), 3u);
      for (int v = 0; v < 3; ++v) {
        const PRCSchema_ControlPoint& p = surface.control_points[u][v];
        EXPECT_DOUBLE_EQ(p.x, u);
        EXPECT_DOUBLE_EQ(p.y, v);
        EXPECT_DOUBLE_EQ(p.z, 10 * u + v);
        EXPECT_DOUBLE_EQ(p.w, rational ? 0.5 : 0);
      }
    }
    ASSERT_EQ(surface.knots_u.size(), 5u);
    ASSERT_EQ(surface.knots_v.size(), 6u);
    EXPECT_DOUBLE_EQ(surface.knots_v.back(), -5);
    EXPECT_EQ(surface.knot_type, 1u);
    EXPECT_EQ(surface.surface_form, 2u);
  }
}

TEST(CurvesSurfaces, HostileNurbsSizesFailBeforeAnythingIsSized)
{
  // Each stream ends after the sizes (plus a few bytes), so no honest reading could succeed; a
  // reader that allocates first would ask for up to 2^32 · 32 bytes, and one that adds 1 in
  // 32 bits would read 0xFFFFFFFF as an empty list and go on out of step.
  struct Case {
    const char* what;
    BitWriter stream;
  };
  // points and knots are highest indices. The 64 zero bits at the end let reading go on a little
  // past the sizes, so the stream does not simply stop there.
  const auto curve = [](bool is3d, bool rational, std::uint32_t points, std::uint32_t knots) {
    return CurveContent(is3d).Boolean(rational).Unsigned(3).Unsigned(points).Unsigned(knots).Bits(0, 64);
  };
  // The surface is rational, so each point would need four Doubles; the arguments are the highest
  // indices of points in u and v, then of knots in u and v.
  const auto surface = [](std::uint32_t u, std::uint32_t v, std::uint32_t ku, std::uint32_t kv) {
    return SurfaceContent()
        .Boolean(true)
        .Unsigned(3)
        .Unsigned(3)
        .Unsigned(u)
        .Unsigned(v)
        .Unsigned(ku)
        .Unsigned(kv)
        .Bits(0, 64);
  };
  // Index 0xFFFFFFFF means 2^32 elements, and 0xFFFFFFFE the largest count that still fits in 32
  // bits. With both point indices at 0xFFFFFFFF the count is 2^32 * 2^32 = 2^64, which wraps to 0
  // in 64 bits, so a check of the product alone would let it through. Highest point 7 with highest
  // knot 40 asks for 16 Doubles and then 41 more, so checking the points alone is not enough
  // either.
  const Case cases[] = {
      {"curve, highest point index 0xFFFFFFFF", curve(true, true, 0xFFFFFFFFu, 0)},
      {"curve, highest knot index 0xFFFFFFFF", curve(false, false, 0, 0xFFFFFFFFu)},
      {"curve, 2^31 points", curve(true, true, 0x7FFFFFFFu, 0)},
      {"curve, points fit but knots do not", curve(false, false, 7, 40)},
      {"surface, u × v wraps in 64 bits", surface(0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0)},
      {"surface, one huge row", surface(0, 0xFFFFFFFEu, 0, 0)},
      {"surface, many rows", surface(0xFFFFFFFEu, 0, 0, 0)},
      {"surface, knots in v", surface(0, 0, 0, 0xFFFFFFFFu)},
  };
  for (const Case& c : cases) {
    StreamReader reader(c.stream);
    // The label picks the reader: rfind with position 0 tests whether it starts with "curve", and
    // any other label is read as a surface. A new curve case therefore needs a label that begins
    // with that word.
    const std::uint32_t code =
        std::string(c.what).rfind("curve", 0) == 0 ? PRCSchema_CRV_NURBS::TypeCode : PRCSchema_SURF_NURBS::TypeCode;
    EXPECT_THROW(reader.Read(code), PRCBase_Exception) << c.what;
  }
}

TEST(CurvesSurfaces, CurvePointerFlags)
{
  {
    // Not stored before, then type code 0: the pointer is null. The flag takes one bit and an
    // Unsigned of 0 another, hence the two bits expected below.
    const BitWriter w = BitWriter().Boolean(false).Unsigned(0);
    StreamReader reader(w);
    const auto& pointer = reader.ReadAs<PRCSchema_PtrCurve>();
    EXPECT_EQ(reader.Consumed(), 2u);
    EXPECT_FALSE(pointer.is_already_stored);
    EXPECT_FALSE(pointer.target);
  }
  {
    // An already stored curve carries its number; nothing stored under it yields no curve.
    const BitWriter w = BitWriter().Boolean(true).Unsigned(5);
    StreamReader reader(w);
    const auto& pointer = reader.ReadAs<PRCSchema_PtrCurve>();
    EXPECT_EQ(reader.Consumed(), w.BitCount());
    EXPECT_TRUE(pointer.is_already_stored);
    EXPECT_EQ(pointer.stored_number, 5u);
    EXPECT_FALSE(pointer.target);
  }
  {
    // The target follows its pointer inline: type code, 3D content, a flag for no transformation,
    // then the interval 0 to 1 and the coefficients 2 and 3.
    BitWriter w =
        BitWriter().Boolean(false).Typed(PRCSchema_CRV_Line::TypeCode).Append(CurveContent(true)).Boolean(false);
    w.Double(0).Double(1).Double(2).Double(3);
    GeometryReader reader(w);
    const auto& pointer = reader.ReadAs<PRCSchema_PtrCurve>();
    EXPECT_EQ(reader.Consumed(), w.BitCount());
    EXPECT_TRUE(PRCSchema_As<PRCSchema_CRV_Line>(pointer.target));
    // Curves are numbered in a table of their own.
    EXPECT_TRUE(reader.context.topology_table.empty());
    // Numbering starts at 1, and the table must hold the very handle that the pointer received, so
    // that a later pointer with this number gets the same curve.
    EXPECT_EQ(reader.context.curve_counter, 1u);
    EXPECT_EQ(reader.context.curve_table[1], pointer.target);
  }
  {
    // No curve can be read under code 12345. The 32 bits after it keep the stream from ending
    // right at the code.
    const BitWriter w = BitWriter().Boolean(false).Unsigned(12345).Bits(0, 32);
    StreamReader reader(w);
    EXPECT_THROW(reader.ReadAs<PRCSchema_PtrCurve>(), PRCBase_Exception);
  }
}

TEST(CurvesSurfaces, SurfacePointerFlags)
{
  {
    // 300 does not fit in one byte, so this also checks a stored number that needs more than one.
    const BitWriter w = BitWriter().Boolean(true).Unsigned(300);
    StreamReader reader(w);
    const auto& pointer = reader.ReadAs<PRCSchema_PtrSurface>();
    EXPECT_EQ(reader.Consumed(), w.BitCount());
    EXPECT_TRUE(pointer.is_already_stored);
    EXPECT_EQ(pointer.stored_number, 300u);
    EXPECT_FALSE(pointer.target);
  }
  {
    // Code 0: no surface, and no number taken.
    const BitWriter w = BitWriter().Boolean(false).Unsigned(0);
    StreamReader reader(w);
    const auto& pointer = reader.ReadAs<PRCSchema_PtrSurface>();
    EXPECT_EQ(reader.Consumed(), 2u);
    EXPECT_FALSE(pointer.target);
    EXPECT_EQ(reader.context.surface_counter, 0u);
  }
  {
    const BitWriter w = BitWriter().Boolean(false).Unsigned(12345).Bits(0, 32);
    StreamReader reader(w);
    // Written as try and catch because the message is checked as well as the type; ADD_FAILURE is
    // reached when the read returns instead of throwing.
    try {
      reader.ReadAs<PRCSchema_PtrSurface>();
      ADD_FAILURE() << "code 12345 was read as a surface";
    } catch (const PRCBase_Exception& error) {
      // The text is compared exactly, so rewording the reader's message breaks this test.
      EXPECT_STREQ(error.what(), "Failed to read the entity");
    }
  }
}

// The cylinder, sphere, cone and torus layouts: content, a bit, the transformation only when the
// bit is 1, UV parameterization, then one or two Doubles.
BitWriter AxisSurface(bool bit, std::initializer_list<double> tail)
{
  BitWriter w = SurfaceContent().Boolean(bit);
  if (bit) {
    Transformation(w);
  }
  // swap_uv is set, then 0 to 3 fill the domain, with max_v last, and 4 to 7 are the u and v
  // coefficients a followed by the u and v coefficients b. ExpectAxisHead checks for these same
  // numbers, so the two have to change together.
  w.Boolean(true).Double(0).Double(1).Double(2).Double(3).Double(4).Double(5).Double(6).Double(7);
  for (const double d : tail) {
    w.Double(d);
  }
  return w;
}

// Checks the part that AxisSurface writes before the tail. A failed ASSERT returns from this
// helper alone, so the caller still goes on to check its radii.
void ExpectAxisHead(const PRCSchema_Handle& base, const PRCSchema_Handle& transformation,
                    const PRCSchema_Handle& parameterization, bool hasTransformation)
{
  EXPECT_TRUE(PRCSchema_As<PRCSchema_ContentSurface>(base));
  // Compares presence in both directions: a transformation that appears although the bit was 0
  // fails just like one that is missing.
  EXPECT_EQ(PRCSchema_As<PRCSchema_Transformation3D>(transformation) != nullptr, hasTransformation);
  const auto* uv = PRCSchema_As<PRCSchema_UVParameterization>(parameterization);
  ASSERT_TRUE(uv);
  EXPECT_TRUE(uv->swap_uv);
  const auto* domain = PRCSchema_As<PRCSchema_Domain>(uv->uv_domain);
  ASSERT_TRUE(domain);
  EXPECT_DOUBLE_EQ(domain->max_v, 3);
  EXPECT_DOUBLE_EQ(uv->u_coeff_a, 4);
  EXPECT_DOUBLE_EQ(uv->v_coeff_a, 5);
  EXPECT_DOUBLE_EQ(uv->u_coeff_b, 6);
  EXPECT_DOUBLE_EQ(uv->v_coeff_b, 7);
}

TEST(CurvesSurfaces, CylinderSphereConeAndTorusReadTheTransformationOnlyWhenTheBitSaysSo)
{
  for (const bool bit : {false, true}) {
    {
      const BitWriter w = AxisSurface(bit, {2.5});
      GeometryReader reader(w);
      const auto& s = reader.ReadAs<PRCSchema_SURF_Cylinder>();
      EXPECT_EQ(reader.Consumed(), w.BitCount()) << bit;
      ExpectAxisHead(s.base, s.transformation, s.uv_parameterization, bit);
      EXPECT_DOUBLE_EQ(s.radius, 2.5);
    }
    {
      const BitWriter w = AxisSurface(bit, {3.5});
      GeometryReader reader(w);
      const auto& s = reader.ReadAs<PRCSchema_SURF_Sphere>();
      EXPECT_EQ(reader.Consumed(), w.BitCount()) << bit;
      ExpectAxisHead(s.base, s.transformation, s.uv_parameterization, bit);
      EXPECT_DOUBLE_EQ(s.radius, 3.5);
    }
    {
      // Where the tail has two Doubles their values differ, so a reader that swapped bottom radius
      // and half angle, or the two torus radii, would fail.
      const BitWriter w = AxisSurface(bit, {1.5, 0.25});
      GeometryReader reader(w);
      const auto& s = reader.ReadAs<PRCSchema_SURF_Cone>();
      EXPECT_EQ(reader.Consumed(), w.BitCount()) << bit;
      ExpectAxisHead(s.base, s.transformation, s.uv_parameterization, bit);
      EXPECT_DOUBLE_EQ(s.bottom_radius, 1.5);
      EXPECT_DOUBLE_EQ(s.semi_angle, 0.25);
    }
    {
      const BitWriter w = AxisSurface(bit, {10, 2});
      GeometryReader reader(w);
      const auto& s = reader.ReadAs<PRCSchema_SURF_Torus>();
      EXPECT_EQ(reader.Consumed(), w.BitCount()) << bit;
      ExpectAxisHead(s.base, s.transformation, s.uv_parameterization, bit);
      EXPECT_DOUBLE_EQ(s.major_radius, 10);
      EXPECT_DOUBLE_EQ(s.minor_radius, 2);
    }
  }
}

TEST(CurvesSurfaces, PlaneReadsABareDomainAndFourDoublesAfterItsTransformation)
{
  BitWriter w = SurfaceContent();
  // A plane has no bit announcing its transformation, so the byte is written without a flag before
  // it, unlike in AxisSurface.
  Transformation(w);
  // The domain runs from -1, -2 to 1, 2 and comes without a swap_uv flag; the four coefficients
  // are fields of the plane itself, not of a UV parameterization entity.
  w.Double(-1).Double(-2).Double(1).Double(2).Double(0.5).Double(0.25).Double(3).Double(4);
  GeometryReader reader(w);
  const auto& plane = reader.ReadAs<PRCSchema_SURF_Plane>();
  EXPECT_EQ(reader.Consumed(), w.BitCount());
  EXPECT_TRUE(PRCSchema_As<PRCSchema_Transformation3D>(plane.transformation));
  const auto* domain = PRCSchema_As<PRCSchema_Domain>(plane.uv_domain);
  ASSERT_TRUE(domain);
  EXPECT_DOUBLE_EQ(domain->min_u, -1);
  EXPECT_DOUBLE_EQ(domain->max_v, 2);
  EXPECT_DOUBLE_EQ(plane.u_coeff_a, 0.5);
  EXPECT_DOUBLE_EQ(plane.v_coeff_a, 0.25);
  EXPECT_DOUBLE_EQ(plane.u_coeff_b, 3);
  EXPECT_DOUBLE_EQ(plane.v_coeff_b, 4);
}

TEST(CurvesSurfaces, CircleAndLineReadTheirTransformationOnlyWhenAnnounced)
{
  for (const bool hasTransformation : {false, true}) {
    // Circle and line share this head; a circle adds its radius, while a line ends with the head.
    BitWriter head = CurveContent(true).Boolean(hasTransformation);
    if (hasTransformation) {
      Transformation(head);
    }
    // Interval 0 to 6.5, then coeff_a 2 and coeff_b -1.
    head.Double(0).Double(6.5).Double(2).Double(-1);
    {
      // Works on a copy: adding the radius to head itself would leave bits over when the line is
      // read from it below.
      const BitWriter w = BitWriter(head).Double(4);
      GeometryReader reader(w);
      const auto& circle = reader.ReadAs<PRCSchema_CRV_Circle>();
      EXPECT_EQ(reader.Consumed(), w.BitCount()) << hasTransformation;
      EXPECT_EQ(circle.has_transformation, hasTransformation);
      EXPECT_EQ(circle.transformation != nullptr, hasTransformation);
      const auto* parameterization = PRCSchema_As<PRCSchema_Parameterization>(circle.parameterization);
      ASSERT_TRUE(parameterization);
      EXPECT_DOUBLE_EQ(PRCSchema_As<PRCSchema_Interval>(parameterization->interval)->max_value, 6.5);
      EXPECT_DOUBLE_EQ(parameterization->coeff_a, 2);
      EXPECT_DOUBLE_EQ(parameterization->coeff_b, -1);
      EXPECT_DOUBLE_EQ(circle.radius, 4);
    }
    {
      GeometryReader reader(head);
      const auto& line = reader.ReadAs<PRCSchema_CRV_Line>();
      EXPECT_EQ(reader.Consumed(), head.BitCount()) << hasTransformation;
      EXPECT_EQ(line.transformation != nullptr, hasTransformation);
      EXPECT_TRUE(PRCSchema_As<PRCSchema_Parameterization>(line.parameterization));
    }
  }
}

TEST(CurvesSurfaces, ContentBlocksReadExtendInfoWhateverTheBaseInformation)
{
  {
    // With base information present, an Unsigned, the name and the identifier come between the
    // flag and extend_info; without it, as in the second block, extend_info follows the flag
    // directly.
    const BitWriter w = BitWriter().Boolean(true).Unsigned(0).Name("arc").Unsigned(17).Unsigned(3).Boolean(true);
    StreamReader reader(w);
    const auto& content = reader.ReadAs<PRCSchema_ContentCurve>();
    EXPECT_EQ(reader.Consumed(), w.BitCount());
    EXPECT_TRUE(content.base_information);
    EXPECT_EQ(content.name, "arc");
    EXPECT_EQ(content.identifier, 17u);
    EXPECT_EQ(content.extend_info, 3u);
    EXPECT_TRUE(content.is_3d);
  }
  {
    const BitWriter w = BitWriter().Boolean(false).Unsigned(8);
    StreamReader reader(w);
    const auto& content = reader.ReadAs<PRCSchema_ContentSurface>();
    EXPECT_EQ(reader.Consumed(), w.BitCount());
    EXPECT_FALSE(content.base_information);
    EXPECT_EQ(content.extend_info, 8u);
  }
}

} // namespace
} // namespace quarn::internal::test
