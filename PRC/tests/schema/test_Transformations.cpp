/*
 * Checks that the 2D and 3D operators read exactly the parts their behaviour byte announces, and
 * that the Cartesian and general transformations read their contents. For the operators, a table
 * pairs each behaviour with the parts expected in the stream; Write turns a row into bits, and the
 * Expect helpers compare each field against the same row. Each part has values of its own,
 * computed by Value for both writing and checking, so a part read in the wrong order shows up.
 */
#include <PRCBase_Exception.hxx>
#include <PRCSchema_MISC_CartesianTransformation.hxx>
#include <PRCSchema_MISC_GeneralTransformation.hxx>
#include <PRCSchema_Transformation2D.hxx>
#include <PRCSchema_Transformation3D.hxx>
#include <PRCSchema_Vector2D.hxx>
#include <PRCSchema_Vector3D.hxx>
#include <PRCTest_Support.hxx>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace quarn::internal::test {
namespace {

// The parts of an operator, as they may stand in the stream.
enum Slot { Origin, AxisX, AxisY, AxisZ, RotationX, RotationY, NonUniform, Scale, H0, H1, H2, H3 };

bool IsVector(Slot s)
{
  // This relies on the order of the enumerators: Origin to NonUniform are vectors, and from Scale
  // on each part is one Double. A new slot has to go on the matching side of that border.
  return s <= NonUniform;
}

// Slot s is written with values derived from s, so a part read from the wrong place shows.
double Value(Slot s, int component)
{
  // AxisY is 2, so its component 1 is 10 * 3 + 1 = 31. The smallest value is 10, hence no written
  // value can be mistaken for the 0 of an absent scalar.
  return 10.0 * (s + 1) + component;
}

// The stream lists both what gets written and what must be present after reading; a slot missing
// from it is expected to be empty.
struct Case {
  std::uint8_t behaviour;
  std::vector<Slot> stream; // in stream order
};

BitWriter Write(const Case& c, int dimension)
{
  BitWriter w;
  w.Character(c.behaviour);
  for (Slot s : c.stream) {
    // The dimension, 3 or 2, affects vectors only; scalars take one Double in both layouts.
    const int components = IsVector(s) ? dimension : 1;
    for (int k = 0; k < components; ++k) {
      w.Double(Value(s, k));
    }
  }
  return w;
}

template <class V> void ExpectVector(const PRCSchema_Handle& h, bool present, Slot s)
{
  SCOPED_TRACE(testing::Message() << "slot " << s);
  if (!present) {
    EXPECT_FALSE(h);
    return;
  }
  const auto* v = PRCSchema_As<V>(h);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->x, Value(s, 0));
  EXPECT_EQ(v->y, Value(s, 1));
  // The z check is compiled only for 3D vectors, so the template does not require a z member of
  // PRCSchema_Vector2D.
  if constexpr (std::is_same_v<V, PRCSchema_Vector3D>) {
    EXPECT_EQ(v->z, Value(s, 2));
  }
}

void ExpectDouble(double value, bool present, Slot s)
{
  // An absent scalar must keep the value 0.
  EXPECT_EQ(value, present ? Value(s, 0) : 0.0) << "slot " << s;
}

bool Has(const Case& c, Slot s)
{
  for (Slot x : c.stream) {
    if (x == s) {
      return true;
    }
  }
  return false;
}

TEST(Transformation3D, ReadsWhatTheBehaviourAnnounces)
{
  // Parts do not follow the order of the bits: in 0x23 the axes, bit 0x20, stand between the
  // origin and the rotation axes of bit 0x02. In 0xFF the Scale slot is missing because NonUniform
  // replaces it.
  const Case cases[] = {
      {0x00, {}},
      {0x01, {Origin}},
      {0x02, {RotationX, RotationY}},
      {0x04, {}}, // mirror: no data
      {0x08, {Scale}},
      {0x10, {NonUniform}},
      {0x18, {NonUniform}}, // the vector replaces the Double
      {0x20, {AxisX, AxisY, AxisZ}},
      {0x23, {Origin, AxisX, AxisY, AxisZ, RotationX, RotationY}},
      {0x40, {H0, H1, H2, H3}},
      {0x80, {}}, // ignored
      {0x0F, {Origin, RotationX, RotationY, Scale}},
      {0xFF, {Origin, AxisX, AxisY, AxisZ, RotationX, RotationY, NonUniform, H0, H1, H2, H3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "behaviour 0x" << std::hex << int(c.behaviour));
    const BitWriter w = Write(c, 3);
    StreamReader r(w);
    const auto& t = r.ReadAs<PRCSchema_Transformation3D>();
    EXPECT_EQ(r.Consumed(), w.BitCount());
    EXPECT_EQ(t.behaviour, c.behaviour);
    ExpectVector<PRCSchema_Vector3D>(t.origin, Has(c, Origin), Origin);
    ExpectVector<PRCSchema_Vector3D>(t.axes[0], Has(c, AxisX), AxisX);
    ExpectVector<PRCSchema_Vector3D>(t.axes[1], Has(c, AxisY), AxisY);
    ExpectVector<PRCSchema_Vector3D>(t.axes[2], Has(c, AxisZ), AxisZ);
    ExpectVector<PRCSchema_Vector3D>(t.rotation_axes[0], Has(c, RotationX), RotationX);
    ExpectVector<PRCSchema_Vector3D>(t.rotation_axes[1], Has(c, RotationY), RotationY);
    ExpectVector<PRCSchema_Vector3D>(t.non_uniform_scale, Has(c, NonUniform), NonUniform);
    ExpectDouble(t.scale, Has(c, Scale), Scale);
    for (int i = 0; i < 4; ++i) {
      // H0 to H3 are consecutive enumerators, so H0 + i names the slot of element i.
      ExpectDouble(t.homogeneous[i], Has(c, Slot(H0 + i)), Slot(H0 + i));
    }
    EXPECT_EQ(t.mirror, (c.behaviour & 0x04) != 0);
  }
}

TEST(Transformation2D, ReadsWhatTheBehaviourAnnounces)
{
  // Compared with 3D, bit 0x02 brings one rotation vector instead of two, 0x20 two axes and 0x40
  // three Doubles.
  const Case cases[] = {
      {0x00, {}},
      {0x01, {Origin}},
      {0x02, {RotationX}},
      {0x04, {}}, // no mirror in 2D
      {0x08, {Scale}},
      {0x10, {NonUniform}},
      {0x18, {Scale, NonUniform}}, // both, the Double first
      {0x20, {AxisX, AxisY}},
      {0x22, {AxisX, AxisY, RotationX}},
      {0x40, {H0, H1, H2}},
      {0xFF, {Origin, AxisX, AxisY, RotationX, Scale, NonUniform, H0, H1, H2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "behaviour 0x" << std::hex << int(c.behaviour));
    const BitWriter w = Write(c, 2);
    StreamReader r(w);
    const auto& t = r.ReadAs<PRCSchema_Transformation2D>();
    EXPECT_EQ(r.Consumed(), w.BitCount());
    EXPECT_EQ(t.behaviour, c.behaviour);
    ExpectVector<PRCSchema_Vector2D>(t.origin, Has(c, Origin), Origin);
    ExpectVector<PRCSchema_Vector2D>(t.axes[0], Has(c, AxisX), AxisX);
    ExpectVector<PRCSchema_Vector2D>(t.axes[1], Has(c, AxisY), AxisY);
    ExpectVector<PRCSchema_Vector2D>(t.rotation_axis, Has(c, RotationX), RotationX);
    ExpectVector<PRCSchema_Vector2D>(t.non_uniform_scale, Has(c, NonUniform), NonUniform);
    ExpectDouble(t.scale, Has(c, Scale), Scale);
    for (int i = 0; i < 3; ++i) {
      ExpectDouble(t.homogeneous[i], Has(c, Slot(H0 + i)), Slot(H0 + i));
    }
  }
}

TEST(CartesianTransformation, TypedPlacementHoldsItsOperator)
{
  // Rotate and mirror with X = (1, 0, 0), Y = (0, 1, 0), then a uniform scale of 2.
  BitWriter w;
  // 0x0E is 0x02 + 0x04 + 0x08: rotation, mirror and uniform scale. The mirror adds no data, so
  // six Doubles for X and Y and one for the scale follow.
  w.Typed(PRCSchema_MISC_CartesianTransformation::TypeCode).Character(0x0E);
  w.Double(1).Double(0).Double(0).Double(0).Double(1).Double(0).Double(2);
  StreamReader r(w);
  const PRCSchema_Handle h = r.ReadTyped();
  EXPECT_EQ(r.Consumed(), w.BitCount());
  const auto* placement = PRCSchema_As<PRCSchema_MISC_CartesianTransformation>(h);
  ASSERT_TRUE(placement);
  const auto* op = PRCSchema_As<PRCSchema_Transformation3D>(placement->operator_);
  ASSERT_TRUE(op);
  EXPECT_TRUE(op->mirror);
  EXPECT_EQ(op->scale, 2);
  // Bit 0x01 is clear in 0x0E, so no origin is read.
  EXPECT_FALSE(op->origin);
  ASSERT_TRUE(PRCSchema_As<PRCSchema_Vector3D>(op->rotation_axes[1]));
  EXPECT_EQ(PRCSchema_As<PRCSchema_Vector3D>(op->rotation_axes[1])->y, 1);
}

TEST(CartesianTransformation, TruncatedOperatorFails)
{
  BitWriter w;
  w.Character(0x01); // an origin announced, and the data ends
  StreamReader r(w);
  // The type code is passed to Read, so the stream begins with the behaviour byte.
  EXPECT_THROW(r.Read(PRCSchema_MISC_CartesianTransformation::TypeCode), PRCBase_Exception);
}

TEST(GeneralTransformation, ReadsSixteenDoublesColumnMajor)
{
  // A translation by (7, 8, 9): the last column holds it.
  const double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1};
  BitWriter w;
  w.Typed(PRCSchema_MISC_GeneralTransformation::TypeCode);
  for (double v : m) {
    w.Double(v);
  }
  w.Double(42); // not part of the matrix
  StreamReader r(w);
  const PRCSchema_Handle h = r.ReadTyped();
  const auto* g = PRCSchema_As<PRCSchema_MISC_GeneralTransformation>(h);
  ASSERT_TRUE(g);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(g->matrix[i], m[i]) << i;
  }
  // Reading 42 next shows that the matrix took exactly sixteen Doubles: one fewer would give 1
  // here.
  EXPECT_EQ(PRCRM_ReadDouble(r.view), 42);
}

} // namespace
} // namespace quarn::internal::test
