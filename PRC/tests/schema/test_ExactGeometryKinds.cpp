// Layouts of the curve, surface, math-function and topology kinds of the geometry section: each reads
// exactly the bits its layout holds (a slip in any field would leave bits or run past them).

#include <PRCBase_Exception.hxx>
#include <PRCSchema_CRV_Ellipse.hxx>
#include <PRCSchema_CRV_PolyLine.hxx>
#include <PRCSchema_SURF_Revolution.hxx>
#include <PRCTest_Support.hxx>

#include <gtest/gtest.h>

#include <functional>

namespace quarn::internal::test {
namespace {

// Start of a 3D curve unless told otherwise. is3d must agree with the points written after it: two
// Doubles each when false, three when true.
BitWriter CurveHead(std::uint32_t code, bool is3d = true)
{
  // Content (no base information, extend info 0, is_3d), no transformation, interval and coefficients.
  return BitWriter()
      .Typed(code)
      .Boolean(false)
      .Unsigned(0)
      .Boolean(is3d)
      .Boolean(false)
      .Double(0)
      .Double(1)
      .Double(1)
      .Double(0);
}

// After the content come a bit for no transformation and a clear swap_uv flag, then the domain 0,
// 0 to 1, 1, coefficients a of 1 and coefficients b of 0.
BitWriter SurfaceHead(std::uint32_t code)
{
  BitWriter w = BitWriter().Typed(code).Boolean(false).Unsigned(0).Boolean(false).Boolean(false);
  return w.Double(0).Double(0).Double(1).Double(1).Double(1).Double(1).Double(0).Double(0);
}

// A null curve pointer: not stored before, type code 0. It takes two bits, and they are the same
// bits that NoSurface writes.
BitWriter& NoCurve(BitWriter& w)
{
  return w.Boolean(false).Unsigned(0);
}
BitWriter& NoSurface(BitWriter& w)
{
  return w.Boolean(false).Unsigned(0);
}
// The caller chooses x to tell vectors apart, while y and z stay 2 and 3. On a curve this suits 3D
// points alone, since a 2D point has no z.
BitWriter& V3(BitWriter& w, double x = 1)
{
  return w.Double(x).Double(2).Double(3);
}
// Writes 0, 0.5, 1 and so on, so n = 4 ends with 1.5.
BitWriter& Doubles(BitWriter& w, int n)
{
  for (int i = 0; i < n; ++i) {
    w.Double(0.5 * i);
  }
  return w;
}
// Includes the type code, for places where the entity is embedded in another; the twelve Doubles
// are the same as in the case for 911 by itself.
BitWriter& Linear3D(BitWriter& w)
{
  return Doubles(w.Typed(911), 12);
}

struct KindCase {
  std::uint32_t code;
  // Must write exactly what the kind's reader takes after the shared start. One Boolean too few or
  // too many shows up as a wrong bit count or an exception.
  std::function<void(BitWriter&)> fields; // after the head (or after the code for functions and topology)
};

TEST(ExactGeometryKinds, EachKindReadsExactlyItsLayout)
{
  // The numbers are entity type codes. Each case is written behind CurveHead with is_3d set, so
  // its points need three Doubles, and a count in a lambda has to match the elements that follow
  // it.
  const KindCase curves[] = {
      {12,
       [](BitWriter& w) {
         NoSurface(w).Integer(-2).Unsigned(1);
         V3(w);
         Doubles(w, 2);
         NoSurface(w).Boolean(true).Boolean(false).Boolean(true);
         Doubles(w, 2);
         V3(w).Unsigned(1);
         V3(w).Unsigned(2);
       }},
      {15,
       [](BitWriter& w) {
         // The count 2 covers pairs of a curve pointer and a Boolean; the Boolean after the pairs
         // belongs to the curve as a whole.
         w.Unsigned(2);
         NoCurve(w).Boolean(true);
         NoCurve(w).Boolean(false);
         w.Boolean(true);
       }},
      {16,
       [](BitWriter& w) {
         w.Double(0.01);
         NoCurve(w);
         NoSurface(w);
         Doubles(w, 4);
       }},
      {17, [](BitWriter& w) { w.Double(3).Double(2); }},
      {18,
       [](BitWriter& w) {
         Doubles(w, 2);
         // Three embedded entities of code 902, each with its own type code, a count of 2 and two
         // Doubles.
         for (int f = 0; f < 3; ++f) {
           w.Typed(902).Unsigned(2).Double(1).Double(2);
         }
       }},
      {20, [](BitWriter& w) { w.Double(1).Double(2).Character(1); }},
      {21,
       [](BitWriter& w) {
         NoSurface(w);
         NoSurface(w).Boolean(true).Boolean(false).Boolean(true).Unsigned(1);
         V3(w);
         Doubles(w, 4);
         V3(w);
         Doubles(w, 2).Character(3);
         V3(w).Unsigned(0);
         V3(w).Unsigned(1);
         Doubles(w, 2).Boolean(true);
       }},
      {23,
       [](BitWriter& w) {
         NoCurve(w);
         V3(w).Double(0.25);
       }},
      {24, [](BitWriter& w) { w.Double(2).Character(0); }},
      {25,
       [](BitWriter& w) {
         w.Unsigned(2);
         V3(w, 1);
         V3(w, 4);
       }},
      {26,
       [](BitWriter& w) {
         NoCurve(w);
         Linear3D(w);
       }},
  };
  const KindCase surfaces[] = {
      {77,
       [](BitWriter& w) {
         NoCurve(w);
         NoCurve(w);
         NoCurve(w);
       }},
      {78,
       [](BitWriter& w) {
         NoSurface(w);
         NoCurve(w);
         NoSurface(w);
         NoCurve(w);
         NoCurve(w).Boolean(true).Boolean(false).Boolean(true).Double(1).Double(2);
         NoSurface(w);
         NoSurface(w).Character(1);
       }},
      {79,
       [](BitWriter& w) {
         w.Unsigned(1).Double(0.5).Integer(2);
         // Each of the three blocks holds three vectors and one Double, so the nested loops write
         // 3 * (3 * 3 + 1) = 30 Doubles in a fixed order.
         for (int block = 0; block < 3; ++block) {
           for (int v = 0; v < 3; ++v) {
             V3(w, v);
           }
           w.Double(0.1);
         }
         Doubles(w, 3);
         for (int i = 0; i < 6; ++i) {
           w.Integer(i);
         }
         w.Character(0).Character(1).Character(2).Unsigned(2).Double(7).Double(8);
       }},
      {83, [](BitWriter& w) { NoSurface(w).Double(0.1); }},
      {84, [](BitWriter& w) { NoSurface(w).Double(0.1); }},
      {85,
       [](BitWriter& w) {
         NoCurve(w);
         NoCurve(w).Double(2);
       }},
      {87,
       [](BitWriter& w) {
         NoCurve(w);
         NoCurve(w);
       }},
      {89,
       [](BitWriter& w) {
         w.Double(0.001);
         V3(w, 10);
         V3(w);
         V3(w);
         NoCurve(w);
       }},
      {90,
       [](BitWriter& w) {
         V3(w);
         NoCurve(w);
       }},
      {91,
       [](BitWriter& w) {
         V3(w);
         NoCurve(w);
         NoCurve(w);
       }},
      {93,
       [](BitWriter& w) {
         NoSurface(w).Typed(912);
         Linear3D(w);
         Linear3D(w).Double(1).Double(0).Integer(0).Integer(0).Integer(0);
       }},
  };
  // These kinds have no shared start: their fields follow the type code directly.
  const KindCase others[] = {
      {902, [](BitWriter& w) { w.Unsigned(3).Double(1).Double(2).Double(3); }},
      {903, [](BitWriter& w) { Doubles(w, 4); }},
      {904,
       [](BitWriter& w) {
         // Embedded functions carry their own type codes, so a 902 and a 903 appear here just as
         // they would by themselves, one after the other.
         w.Typed(902).Unsigned(1).Double(1);
         w.Typed(903);
         Doubles(w, 4);
       }},
      {905, [](BitWriter& w) { Doubles(w, 5); }},
      {906,
       [](BitWriter& w) {
         // The count 2 is followed by two pairs of a Double and a typed function: 0.5 with a 902
         // whose list is empty, then 2 with a 905.
         w.Unsigned(2).Double(0.5).Typed(902).Unsigned(0).Double(2).Typed(905);
         Doubles(w, 5);
       }},
      {911, [](BitWriter& w) { Doubles(w, 12); }},
      {143,
       [](BitWriter& w) {
         // A flag, then the count 2 and two points of three Doubles.
         w.Boolean(false).Unsigned(2);
         V3(w, 1);
         V3(w, 3);
       }},
      {145,
       [](BitWriter& w) {
         w.Boolean(false);
         NoCurve(w).Boolean(true).Double(0).Double(1);
       }},
      {153, [](BitWriter& w) { w.Boolean(false).Character(0).Boolean(false).Unsigned(0); }},
  };
  // ReadTyped takes the type code from the stream itself, so code serves the failure messages.
  // This checks presence and length alone; whether values reach the right fields is for the next
  // test.
  const auto check = [](const BitWriter& w, std::uint32_t code) {
    StreamReader reader(w);
    PRCSchema_Handle entity = reader.ReadTyped();
    EXPECT_TRUE(entity) << code;
    EXPECT_EQ(reader.Consumed(), w.BitCount()) << "kind " << code;
    return entity;
  };
  for (const KindCase& c : curves) {
    BitWriter w = CurveHead(c.code);
    c.fields(w);
    check(w, c.code);
  }
  for (const KindCase& c : surfaces) {
    BitWriter w = SurfaceHead(c.code);
    c.fields(w);
    check(w, c.code);
  }
  for (const KindCase& c : others) {
    BitWriter w = BitWriter().Typed(c.code);
    c.fields(w);
    check(w, c.code);
  }
}

TEST(ExactGeometryKinds, FieldsLandWhereTheirLayoutsPutThem)
{
  {
    // An ellipse: radius along x, then along y; a 2D polyline reads two Doubles a point.
    BitWriter w = CurveHead(17).Double(3).Double(2);
    StreamReader reader(w);
    const PRCSchema_Handle entity = reader.ReadTyped();
    const auto* e = PRCSchema_As<PRCSchema_CRV_Ellipse>(entity);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->radius_x, 3);
    EXPECT_EQ(e->radius_y, 2);
  }
  {
    // is3d is false, so the four Doubles make the points 1, 2 and 3, 4. A reader that took a z as
    // well would need six and run past the end; the missing z reads as 0.
    BitWriter w = CurveHead(25, false).Unsigned(2).Double(1).Double(2).Double(3).Double(4);
    StreamReader reader(w);
    const PRCSchema_Handle entity = reader.ReadTyped();
    const auto* p = PRCSchema_As<PRCSchema_CRV_PolyLine>(entity);
    ASSERT_TRUE(p);
    EXPECT_EQ(reader.Consumed(), w.BitCount());
    ASSERT_EQ(p->points.size(), 2u);
    EXPECT_EQ(p->points[1].x, 3);
    EXPECT_EQ(p->points[1].z, 0);
  }
  {
    // One Double comes before the three vectors, and their x values 10, 20 and 30 show which of
    // them became the origin, the x axis and the y axis.
    BitWriter w = SurfaceHead(89).Double(0.001);
    V3(w, 10);
    V3(w, 20);
    V3(w, 30);
    NoCurve(w);
    StreamReader reader(w);
    const PRCSchema_Handle entity = reader.ReadTyped();
    const auto* r = PRCSchema_As<PRCSchema_SURF_Revolution>(entity);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->origin.x, 10);
    EXPECT_EQ(r->x_axis.x, 20);
    EXPECT_EQ(r->y_axis.x, 30);
  }
  {
    // Counts that cannot fit in the bits left fail before anything is sized.
    for (const std::uint32_t code : {15u, 21u, 25u}) {
      BitWriter w = CurveHead(code).Unsigned(0x7FFFFFFF).Bits(0, 32);
      StreamReader reader(w);
      EXPECT_THROW(reader.ReadTyped(), PRCBase_Exception) << code;
    }
    // The first field of this surface is a count, and 32 bits cannot hold 0x7FFFFFFF of anything
    // it counts.
    BitWriter w = SurfaceHead(79).Unsigned(0x7FFFFFFF).Bits(0, 32);
    StreamReader reader(w);
    EXPECT_THROW(reader.ReadTyped(), PRCBase_Exception);
  }
}

} // namespace
} // namespace quarn::internal::test
