#pragma once
// The compressed tessellation writer's arithmetic, operation for operation: vectors, the Newton root of a
// single-precision square and its cache, unit vectors. Included by the rebuild alone, whose build flags
// it needs (no contraction, no fast-math); its internal linkage keeps any other translation unit's copy,
// built otherwise, from standing in for it.

#include <Base_Memory.hxx>

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__FAST_MATH__)
#error "the compressed tessellation decoder must not be built with fast-math"
#endif
#if defined(__i386__) && !defined(__SSE2_MATH__)
#error "the compressed tessellation decoder needs double arithmetic without extended precision (SSE2)"
#endif

namespace quarn::internal {

namespace {

struct V3 {
  double x, y, z;
};
inline V3 operator-(const V3& a, const V3& b)
{
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline V3 operator+(const V3& a, const V3& b)
{
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline V3 operator-(const V3& a)
{
  return {-a.x, -a.y, -a.z};
}
inline V3 Mid(const V3& a, const V3& b)
{
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}
inline V3 Cross(const V3& a, const V3& b)
{
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Dot(const V3& a, const V3& b)
{
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The Newton start of a single-precision square: the square itself, its exponent halved from 2 up.
inline double NewtonStart(std::uint32_t bits)
{
  const std::uint32_t e = (bits >> 23) & 0xFF;
  if (e > 127) {
    bits = (bits & ~(0xFFu << 23)) | (((e - 127) / 2 + 127) << 23);
  }
  float start;
  std::memcpy(&start, &bits, sizeof start);
  return start;
}

// The first Newton step. Below 2 the start is the square itself, so target / x0 is exactly 1 and the
// division can go: the same value to the last bit.
inline double NewtonFirstStep(double target, double x0, std::uint32_t bits)
{
  return ((bits >> 23) & 0xFF) > 127 ? (x0 + target / x0) / 2 : (x0 + 1.0) / 2;
}

// The Newton root of a single-precision square; depends on nothing but its bits.
inline double NewtonRoot(float s32, std::uint32_t bits)
{
  const double target = s32;
  double x0 = NewtonStart(bits);
  double x1 = NewtonFirstStep(target, x0, bits);
  for (int i = 1;; ++i) {
    if (x1 == x0) {
      return x1;
    }
    if (i == 100) {
      return -1;
    }
    x0 = x1;
    x1 = (x0 + target / x0) / 2;
  }
}

// The squared length of (x, y, z) rounded to single precision, and its bits; false when it has no root
// to take (zero, not a number, or beyond single precision).
inline bool SinglePrecisionSquare(double x, double y, double z, float& s32, std::uint32_t& bits)
{
  const double s = x * x + y * y + z * z;
  s32 = static_cast<float>(s);
  if (!(s32 > 0) || std::isinf(s32)) {
    return false;
  }
  std::memcpy(&bits, &s32, sizeof bits);
  return true;
}

// Three Newton roots side by side, so that their divisions overlap. A root, once reached, is a fixed
// point of the step, so stepping it further while the others converge changes nothing: each result is
// the one NewtonRoot gives (the root after at most 100 steps, else -1).
inline void NewtonRoots3(const double target[3], const std::uint32_t bits[3], double root[3])
{
  double x0[3], x1[3];
  bool done[3];
  for (int j = 0; j < 3; ++j) {
    x0[j] = NewtonStart(bits[j]);
    x1[j] = NewtonFirstStep(target[j], x0[j], bits[j]);
    done[j] = x1[j] == x0[j];
  }
  for (int i = 1; i < 100 && !(done[0] && done[1] && done[2]); ++i) {
    for (int j = 0; j < 3; ++j) {
      x0[j] = x1[j];
      x1[j] = (x0[j] + target[j] / x0[j]) / 2;
      done[j] = done[j] || x1[j] == x0[j];
    }
  }
  for (int j = 0; j < 3; ++j) {
    root[j] = done[j] ? x1[j] : -1;
  }
}

// Roots of the squares nearest 1, which unit vectors normalised again nearly always have: computed once,
// by the same steps. The square 1 itself has the root 1 (the start is 1 and the first step keeps it).
constexpr std::uint32_t NearOneFirst = 0x3F800000u - 16; // the bits of 1.0f, less 16 ulps
constexpr std::uint32_t NearOneCount = 32;
inline const double* NearOneRoots()
{
  static const struct Table {
    double root[NearOneCount];
    Table()
    {
      for (std::uint32_t i = 0; i < NearOneCount; ++i) {
        const std::uint32_t bits = NearOneFirst + i;
        float s32;
        std::memcpy(&s32, &bits, sizeof s32);
        root[i] = NewtonRoot(s32, bits);
      }
    }
  } table;
  return table.root;
}

// Roots by the bits of their square: unit vectors are normalised again and again (their squares are 1
// within an ulp), edges are shared by neighbouring triangles, and the Newton steps dominate the decoding
// otherwise. Exact: the root is a function of those bits alone. One cache a mesh, sized to it.
class RootCache
{
public:
  // A few roots a triangle, at most 16384 entries.
  explicit RootCache(std::uint32_t triangles)
  {
    std::size_t size = 64;
    int bits = 6;
    while (size < 16384 && size < 8 * static_cast<std::size_t>(triangles)) {
      size *= 2;
      ++bits;
    }
    mySlots.assign(size, Slot());
    myShift = 32 - bits;
  }

  // The writer's vector length (see PRCRM_CompressedTessellationDecoder::Length).
  double Length(double x, double y, double z)
  {
    float s32;
    std::uint32_t bits;
    if (!SinglePrecisionSquare(x, y, z, s32, bits)) {
      return -1;
    }
    if (bits - NearOneFirst < NearOneCount) {
      return myNearOne[bits - NearOneFirst];
    }
    Slot& slot = mySlots[SlotOf(bits)];
    if (slot.key != bits) {
      slot.key = bits;
      slot.root = NewtonRoot(s32, bits);
    }
    return slot.root;
  }

  // The lengths of three vectors; those not cached are computed side by side.
  void Lengths3(const V3 v[3], double length[3])
  {
    double target[3];
    std::uint32_t bits[3];
    int missing[3];
    int m = 0;
    for (int i = 0; i < 3; ++i) {
      float s32;
      std::uint32_t b;
      if (!SinglePrecisionSquare(v[i].x, v[i].y, v[i].z, s32, b)) {
        length[i] = -1;
        continue;
      }
      if (b - NearOneFirst < NearOneCount) {
        length[i] = myNearOne[b - NearOneFirst];
        continue;
      }
      const Slot& slot = mySlots[SlotOf(b)];
      if (slot.key == b) {
        length[i] = slot.root;
        continue;
      }
      target[m] = s32;
      bits[m] = b;
      missing[m++] = i;
    }
    if (m == 0) {
      return;
    }
    for (int j = m; j < 3; ++j) { // idle lanes repeat the first
      target[j] = target[0];
      bits[j] = bits[0];
    }
    double root[3];
    NewtonRoots3(target, bits, root);
    for (int j = 0; j < m; ++j) {
      Slot& slot = mySlots[SlotOf(bits[j])];
      slot.key = bits[j];
      slot.root = root[j];
      length[missing[j]] = root[j];
    }
  }

private:
  std::size_t SlotOf(std::uint32_t bits) const { return (bits * 2654435761u) >> myShift; }
  struct Slot {
    std::uint32_t key = 0; // 0 is +0, never looked up
    double root = 0;
  };
  Base_Vector<Slot> mySlots;
  int myShift = 26;
  const double* myNearOne = NearOneRoots();
};

constexpr double MinUnitLength = 1.1920928955078125e-7; // 2^-23

inline bool Unit(RootCache& roots, const V3& v, V3& u)
{
  const double l = roots.Length(v.x, v.y, v.z);
  if (l == -1 || l < MinUnitLength) {
    return false;
  }
  // Dividing by 1 changes nothing: the quotients are the components themselves.
  u = l == 1 ? v : V3{v.x / l, v.y / l, v.z / l};
  return true;
}

// unit() of three vectors at once; false when any of them has none.
inline bool Units3(RootCache& roots, const V3 v[3], V3 u[3])
{
  double l[3];
  roots.Lengths3(v, l);
  for (int i = 0; i < 3; ++i) {
    if (l[i] == -1 || l[i] < MinUnitLength) {
      return false;
    }
    u[i] = l[i] == 1 ? v[i] : V3{v[i].x / l[i], v[i].y / l[i], v[i].z / l[i]};
  }
  return true;
}

constexpr double Pi = 3.14159265358979323846;

} // namespace

} // namespace quarn::internal
