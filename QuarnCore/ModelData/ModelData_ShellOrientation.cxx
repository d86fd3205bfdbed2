#include <ModelData_ShellOrientation.hxx>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace quarn {
namespace {

// A 64-bit finaliser: every bit of the value moves every bit of the result.
std::uint64_t Mix(std::uint64_t value)
{
  value ^= value >> 33;
  value *= 0xff51afd7ed558ccdULL;
  value ^= value >> 33;
  value *= 0xc4ceb9fe1a85ec53ULL;
  value ^= value >> 33;
  return value;
}

std::uint64_t RotateLeft(std::uint64_t value, int bits)
{
  return value << bits | value >> (64 - bits);
}

// The bits of a coordinate, with -0 and +0 as one.
std::uint64_t Bits(double value)
{
  if (value == 0.0) {
    value = 0.0;
  }
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// A power of two at least twice `count`, for open addressing at a load of at most one half.
std::size_t TableSize(std::size_t count)
{
  std::size_t size = 16;
  while (size < 2 * count) {
    size *= 2;
  }
  return size;
}

// For each point, the first point at the same place (bit for bit, signed zeros aside), in `welded`. False
// when the points collide in the table far more than points do by chance (coordinates made to), which
// bounds the work at a few probes a point: the set is then taken as open.
bool WeldPoints(const Base_Vector<double>& xyz, Base_Vector<std::int32_t>& welded)
{
  const std::size_t points = xyz.size() / 3;
  welded.resize(points);
  const std::size_t size = TableSize(points);
  Base_Vector<std::int32_t> table(size, -1);
  std::size_t probes = 16 * points + 1024;
  for (std::size_t p = 0; p < points; ++p) {
    const std::uint64_t x = Bits(xyz[3 * p]);
    const std::uint64_t y = Bits(xyz[3 * p + 1]);
    const std::uint64_t z = Bits(xyz[3 * p + 2]);
    // Coordinates on a grid differ in their top bits only (sign, exponent, leading mantissa): the rotations
    // keep those of x, y and z apart, and the finaliser carries them down to the bits that pick the slot.
    std::size_t slot = Mix(x ^ RotateLeft(y, 21) ^ RotateLeft(z, 42)) & (size - 1);
    for (;; slot = (slot + 1) & (size - 1)) {
      if (probes-- == 0) {
        return false;
      }
      const std::int32_t held = table[slot];
      if (held < 0) {
        table[slot] = static_cast<std::int32_t>(p);
        welded[p] = static_cast<std::int32_t>(p);
        break;
      }
      const auto q = static_cast<std::size_t>(held);
      if (Bits(xyz[3 * q]) == x && Bits(xyz[3 * q + 1]) == y && Bits(xyz[3 * q + 2]) == z) {
        welded[p] = held;
        break;
      }
    }
  }
  return true;
}

// Whether every edge might be run once each way: the sum over the edges of a hash of the edge regardless of
// direction, signed by direction, is zero for a closed set (each edge once each way). A set that passes is
// not yet known to be closed (an edge run twice each way passes too); one that fails is open, which is what
// an open set shows at the cost of one pass that needs no memory. The hash is not linear in the points, so
// that the edges around a hole do not cancel.
bool MayBeClosed(const Base_Vector<std::int32_t>& welded, const Base_Vector<std::int32_t>& indices)
{
  std::uint64_t sum = 0;
  auto add = [&sum](std::int32_t from, std::int32_t to) {
    const bool forward = from < to;
    const auto low = static_cast<std::uint64_t>(forward ? from : to);
    const auto high = static_cast<std::uint64_t>(forward ? to : from);
    std::uint64_t hash = (low << 32 | high) * 0x9E3779B97F4A7C15ULL;
    hash ^= hash >> 29;
    sum += forward ? hash : ~hash + 1;
  };
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    const std::int32_t a = welded[static_cast<std::size_t>(indices[t])];
    const std::int32_t b = welded[static_cast<std::size_t>(indices[t + 1])];
    const std::int32_t c = welded[static_cast<std::size_t>(indices[t + 2])];
    if (a != b && b != c && c != a) {
      add(a, b);
      add(b, c);
      add(c, a);
    }
  }
  return sum == 0;
}

// Whether every edge is run once each way. The edges leaving each point are gathered in one list (counting
// sort by point) and each point's are sorted, so that an edge run twice shows as a repeat and the edge back
// is found by a binary search among the few edges of its end point.
bool IsClosed(const Base_Vector<double>& xyz, const Base_Vector<std::int32_t>& indices)
{
  Base_Vector<std::int32_t> welded;
  if (!WeldPoints(xyz, welded) || !MayBeClosed(welded, indices)) {
    return false;
  }
  const std::size_t points = welded.size();
  Base_Vector<std::uint32_t> first(points + 1, 0);
  std::size_t edges = 0;
  auto eachEdge = [&](auto&& visit) {
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
      const std::int32_t a = welded[static_cast<std::size_t>(indices[t])];
      const std::int32_t b = welded[static_cast<std::size_t>(indices[t + 1])];
      const std::int32_t c = welded[static_cast<std::size_t>(indices[t + 2])];
      if (a != b && b != c && c != a) {
        visit(a, b);
        visit(b, c);
        visit(c, a);
      }
    }
  };
  eachEdge([&](std::int32_t from, std::int32_t) {
    ++first[static_cast<std::size_t>(from) + 1];
    ++edges;
  });
  if (edges == 0 || edges > std::numeric_limits<std::uint32_t>::max()) {
    return false;
  }
  for (std::size_t p = 0; p < points; ++p) {
    first[p + 1] += first[p];
  }
  Base_Vector<std::int32_t> to(edges);
  {
    Base_Vector<std::uint32_t> next(first.begin(), first.end() - 1);
    eachEdge([&](std::int32_t from, std::int32_t end) { to[next[static_cast<std::size_t>(from)]++] = end; });
  }
  for (std::size_t p = 0; p < points; ++p) {
    std::sort(to.begin() + first[p], to.begin() + first[p + 1]);
  }
  for (std::size_t p = 0; p < points; ++p) {
    for (std::uint32_t e = first[p]; e < first[p + 1]; ++e) {
      // An edge run twice the same way: two triangles overlap there, or their windings disagree.
      if (e + 1 < first[p + 1] && to[e] == to[e + 1]) {
        return false;
      }
      const auto end = static_cast<std::size_t>(to[e]);
      if (!std::binary_search(to.begin() + first[end], to.begin() + first[end + 1], static_cast<std::int32_t>(p))) {
        return false; // a border
      }
    }
  }
  return true;
}

// Positive when the triangles face out. Measured from the centre of the points' box, which keeps the terms
// small where the set lies far from the origin. `scale` is the box's diagonal.
double SignedVolume(const Base_Vector<double>& xyz, const Base_Vector<std::int32_t>& indices, double& scale)
{
  double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
  double high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (std::size_t i = 0; i < xyz.size(); ++i) {
    low[i % 3] = std::min(low[i % 3], xyz[i]);
    high[i % 3] = std::max(high[i % 3], xyz[i]);
  }
  const double centre[3] = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
  scale = std::sqrt((high[0] - low[0]) * (high[0] - low[0]) + (high[1] - low[1]) * (high[1] - low[1]) +
                    (high[2] - low[2]) * (high[2] - low[2]));
  double volume = 0;
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    double p[3][3];
    for (int k = 0; k < 3; ++k) {
      const double* point = &xyz[3 * static_cast<std::size_t>(indices[t + static_cast<std::size_t>(k)])];
      for (int axis = 0; axis < 3; ++axis) {
        p[k][axis] = point[axis] - centre[axis];
      }
    }
    volume += p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) - p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
              p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0]);
  }
  return volume / 6;
}

} // namespace

ModelData_ShellFacing ModelData_ShellFacingOf(const ModelData_IndexedTriangleSet& set)
{
  const Base_Vector<double>& xyz = set.Coordinates();
  const Base_Vector<std::int32_t>& indices = set.Indices();
  if (indices.size() < 12 || !IsClosed(xyz, indices)) { // a closed surface has at least four triangles
    return ModelData_ShellFacing::Open;
  }
  double scale = 0;
  const double volume = SignedVolume(xyz, indices, scale);
  // A volume lost in the rounding of the box's size (a flat or degenerate shell) says nothing.
  return volume < -1e-12 * scale * scale * scale ? ModelData_ShellFacing::Inward : ModelData_ShellFacing::Outward;
}

bool ModelData_TurnShellOutward(ModelData_IndexedTriangleSet& set)
{
  if (ModelData_ShellFacingOf(set) != ModelData_ShellFacing::Inward) {
    return false;
  }
  set.Reverse();
  return true;
}

} // namespace quarn
