#include <PRCRM_CompressedTessellation.hxx>

#include <PRCBase_Exception.hxx>
#include <PRCRM_AtomicDecompressor.hxx>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

// Every expression below keeps the writer's operation order; the build compiles this file with
// -ffp-contract=off and never with fast-math (see PRC/CMakeLists.txt).
#if defined(__FAST_MATH__)
#error "the compressed tessellation decoder must not be built with fast-math"
#endif
#if defined(__i386__) && !defined(__SSE2_MATH__)
#error "the compressed tessellation decoder needs double arithmetic without extended precision (SSE2)"
#endif

namespace quarn::internal {

namespace {

[[noreturn]] void Fail(const PRCRM_BitView& view, const char* field, const std::string& what)
{
  throw PRCBase_Exception("PRC compressed tessellation: " + std::string(field) + ": " + what + " at bit " +
                          std::to_string(view.BitOffset()));
}

[[noreturn]] void FailRebuild(const char* what, std::uint64_t triangle)
{
  throw PRCBase_Exception("PRC compressed tessellation: " + std::string(what) + " at triangle " +
                          std::to_string(triangle));
}

std::uint32_t ReadUnsigned(PRCRM_BitView& view)
{
  std::uint32_t value = 0;
  PRCRM_AtomicDecompressor::ReadValue(view, value);
  return value;
}

std::uint32_t ReadCount(PRCRM_BitView& view, std::uint64_t minBitsEach, const char* field)
{
  const std::uint32_t count = ReadUnsigned(view);
  if (count > view.BitsLeft() / minBitsEach) {
    Fail(view, field,
         "count " + std::to_string(count) + " cannot fit in the " + std::to_string(view.BitsLeft()) +
             " bits that remain");
  }
  return count;
}

float ReadFloat32(PRCRM_BitView& view)
{
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) {
    bits |= static_cast<std::uint32_t>(view.ReadBits(8)) << (8 * i);
  }
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void ReadBitArray(PRCRM_BitView& view, std::uint64_t count, Base_Vector<std::uint8_t>& bits, const char* field)
{
  if (count > view.BitsLeft()) {
    Fail(view, field,
         std::to_string(count) + " entries cannot fit in the " + std::to_string(view.BitsLeft()) + " bits that remain");
  }
  bits.resize(static_cast<std::size_t>(count));
  for (auto& b : bits) {
    b = static_cast<std::uint8_t>(view.ReadBits(1));
  }
}

// The bit sequence of a Huffman block: each byte's bits from the least significant up, with only
// the first `limit` bits meaningful. The buffer carries 8 zero bytes past its data so that a peek
// of up to 57 bits never reads outside it.
class BlockBits
{
public:
  BlockBits(const Base_Vector<std::uint8_t>& bytes, std::uint64_t limit) : myBytes(bytes), myLimit(limit) {}

  std::uint64_t Position() const { return myPosition; }
  std::uint64_t Left() const { return myLimit - myPosition; }
  // The next `count` bits (at most 32) as a number whose first bit is bit 0; bits past the
  // meaningful ones read as 0.
  std::uint32_t Peek(int count) const
  {
    std::uint64_t word;
    std::memcpy(&word, myBytes.data() + (myPosition >> 3), sizeof word);
    const std::uint64_t v = word >> (myPosition & 7);
    return count >= 32 ? static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v & ((1ull << count) - 1));
  }
  void Skip(std::uint64_t count) { myPosition += count; }
  // A low-first field of `count` bits (at most 32) within the meaningful bits.
  bool Field(int count, std::uint32_t& value)
  {
    if (static_cast<std::uint64_t>(count) > Left()) {
      return false;
    }
    value = count == 0 ? 0 : Peek(count);
    myPosition += static_cast<std::uint64_t>(count);
    return true;
  }

private:
  const Base_Vector<std::uint8_t>& myBytes;
  std::uint64_t myLimit;
  std::uint64_t myPosition = 0;
};

std::uint32_t ReverseBits(std::uint32_t code, std::uint32_t length)
{
  std::uint32_t r = 0;
  for (std::uint32_t i = 0; i < length; ++i) {
    r |= ((code >> (length - 1 - i)) & 1u) << i;
  }
  return r;
}

struct HuffmanEntry {
  std::uint32_t symbol;
  std::uint32_t length;
  std::uint32_t code; // first data bit is its most significant bit
};

// HB(w, n): the n words follow in the main stream, then the count of meaningful bits in the last word.
template <class T>
void ReadHuffmanBlock(PRCRM_BitView& view, int symbolWidth, std::uint32_t words, Base_Vector<T>& values,
                      const char* field)
{
  if (symbolWidth < 0 || symbolWidth > 16) {
    Fail(view, field, "Huffman symbols of " + std::to_string(symbolWidth) + " bits");
  }
  if (words > view.BitsLeft() / 32) {
    Fail(view, field, std::to_string(words) + " Huffman words cannot fit in the bits that remain");
  }
  const std::uint64_t totalBits = view.BitOffset() + view.BitsLeft();
  Base_Vector<std::uint8_t> bytes(static_cast<std::size_t>(words) * 4 + 8, 0);
  for (std::size_t i = 0; i < static_cast<std::size_t>(words) * 4; ++i) {
    bytes[i] = static_cast<std::uint8_t>(view.ReadBits(8));
  }
  const std::uint32_t lastBits = ReadUnsigned(view);
  if (lastBits > 32) {
    Fail(view, field, "Huffman block with " + std::to_string(lastBits) + " bits in its last word");
  }
  BlockBits bits(bytes, 32 * (static_cast<std::uint64_t>(words) - 1) + lastBits);
  const auto need = [&](int count, std::uint32_t& value) {
    if (!bits.Field(count, value)) {
      Fail(view, field, "Huffman block ends inside its table");
    }
  };
  std::uint32_t symbolCount = 0;
  std::uint32_t lengthWidth = 0;
  need(symbolWidth + 1, symbolCount);
  need(8, lengthWidth);
  if (lengthWidth > 32) {
    Fail(view, field, "Huffman code-length width " + std::to_string(lengthWidth) + " above 32");
  }
  if (symbolCount > bits.Left() / std::max<std::uint64_t>(1, static_cast<std::uint64_t>(symbolWidth) + lengthWidth)) {
    Fail(view, field, "Huffman symbol count " + std::to_string(symbolCount) + " cannot fit in its block");
  }
  Base_Vector<HuffmanEntry> table(symbolCount);
  std::uint32_t shortest = 33;
  std::uint32_t longest = 0;
  for (HuffmanEntry& e : table) {
    need(symbolWidth, e.symbol);
    need(static_cast<int>(lengthWidth), e.length);
    if (e.length > 32) {
      Fail(view, field, "Huffman code length " + std::to_string(e.length) + " above 32");
    }
    need(static_cast<int>(e.length), e.code);
    shortest = std::min(shortest, e.length);
    longest = std::max(longest, e.length);
  }
  std::uint32_t outputCount = 0;
  need(32, outputCount);
  if (outputCount == 0) {
    values.clear();
    return;
  }
  if (table.empty()) {
    Fail(view, field, "Huffman block codes values without a table");
  }
  if (shortest == 0) {
    // A code of no bits matches at once: a one-symbol alphabet codes any number of values in no bits,
    // so the count is held to a multiple of the section's size, and to 2^25 values (no real mesh comes
    // near it: a one-face tessellation of that many triangles would be 400 MiB of points).
    constexpr std::uint64_t MaxValuesWithoutData = std::uint64_t(1) << 25;
    if (outputCount > 64 * totalBits || outputCount > MaxValuesWithoutData) {
      Fail(view, field, "Huffman output count " + std::to_string(outputCount) + " too large for the section");
    }
    const auto first = std::find_if(table.begin(), table.end(), [](const HuffmanEntry& e) { return e.length == 0; });
    values.assign(outputCount, static_cast<T>(first->symbol));
    return;
  }
  if (outputCount > bits.Left() / shortest) {
    Fail(view, field, "Huffman output count " + std::to_string(outputCount) + " cannot be coded in its block");
  }
  values.resize(outputCount);

  // Codes are matched as the bits come: the shortest code equal to the bits read so far wins, and of
  // equal codes the first in the table. A lookup over the next `longest` bits (low-first, so codes
  // stand reversed in it) gives that match in one step when the table is small enough.
  constexpr std::uint32_t None = UINT32_MAX;
  // Filling the lookup costs 2^(longest - length) per entry: for a prefix code at most 2^longest in
  // all, for a hostile table possibly far more, which the bit-by-bit match below avoids.
  std::uint64_t fill = 0;
  if (longest <= 16) {
    for (const HuffmanEntry& e : table) {
      fill += 1ull << (longest - e.length);
    }
  }
  if (longest <= 16 && fill <= (2ull << longest) &&
      (1ull << longest) <= std::max<std::uint64_t>(1024, 8ull * outputCount)) {
    Base_Vector<std::uint32_t> lookup(std::size_t(1) << longest, None);
    Base_Vector<std::uint32_t> order(table.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) {
      order[i] = i;
    }
    // Longest first, later entries first: shorter codes and earlier entries overwrite.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return table[a].length > table[b].length; });
    for (auto it = order.begin(); it != order.end();) {
      const std::uint32_t length = table[*it].length;
      auto end = std::find_if(it, order.end(), [&](std::uint32_t i) { return table[i].length != length; });
      for (auto e = end; e != it;) {
        --e;
        const HuffmanEntry& entry = table[*e];
        const std::uint32_t reversed = ReverseBits(entry.code, entry.length);
        for (std::uint64_t high = 0; high < (1ull << (longest - length)); ++high) {
          lookup[static_cast<std::size_t>(reversed | (high << length))] = (entry.length << 16) | entry.symbol;
        }
      }
      it = end;
    }
    for (T& value : values) {
      const std::uint32_t hit = lookup[bits.Peek(static_cast<int>(longest))];
      if (hit == None) {
        Fail(view, field, "Huffman data matches no code");
      }
      const std::uint32_t length = hit >> 16;
      if (length > bits.Left()) {
        Fail(view, field, "Huffman data ends inside a code");
      }
      bits.Skip(length);
      value = static_cast<T>(hit & 0xFFFF);
    }
    return;
  }
  // Long codes: bit by bit against the table sorted by (length, code).
  Base_Vector<HuffmanEntry> sorted(table);
  std::stable_sort(sorted.begin(), sorted.end(), [](const HuffmanEntry& a, const HuffmanEntry& b) {
    return a.length != b.length ? a.length < b.length : a.code < b.code;
  });
  for (T& value : values) {
    std::uint32_t code = 0;
    std::uint32_t length = 0;
    for (;;) {
      std::uint32_t bit = 0;
      if (length >= longest || !bits.Field(1, bit)) {
        Fail(view, field, "Huffman data matches no code");
      }
      code = (code << 1) | bit;
      ++length;
      const HuffmanEntry key{0, length, code};
      const auto it =
          std::lower_bound(sorted.begin(), sorted.end(), key, [](const HuffmanEntry& a, const HuffmanEntry& b) {
            return a.length != b.length ? a.length < b.length : a.code < b.code;
          });
      if (it != sorted.end() && it->length == length && it->code == code) {
        value = static_cast<T>(it->symbol);
        break;
      }
    }
  }
}

template <class T>
void ReadArray(PRCRM_BitView& view, int symbolWidth, bool compressed, int bytesEach, Base_Vector<T>& values,
               const char* field)
{
  const std::uint32_t count = ReadUnsigned(view);
  if (count == 0) {
    values.clear();
    return;
  }
  if (compressed) {
    ReadHuffmanBlock(view, symbolWidth, count, values, field);
    return;
  }
  if (count > view.BitsLeft() / (8 * static_cast<std::uint64_t>(bytesEach))) {
    Fail(view, field, "count " + std::to_string(count) + " cannot fit in the bits that remain");
  }
  values.resize(count);
  for (T& value : values) {
    std::uint32_t v = 0;
    for (int b = 0; b < bytesEach; ++b) {
      v |= static_cast<std::uint32_t>(view.ReadBits(8)) << (8 * b);
    }
    value = static_cast<T>(v);
  }
}

// The bits that SF values of these widths take, checked before the values are sized.
template <class WidthAt>
void CheckFieldBits(const PRCRM_BitView& view, std::size_t count, WidthAt widthAt, const char* field)
{
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t w = widthAt(i);
    if (w > 32) {
      Fail(view, field, "field width " + std::to_string(w) + " above 32");
    }
    total += w;
  }
  if (total > view.BitsLeft()) {
    Fail(view, field,
         std::to_string(total) + " bits of values cannot fit in the " + std::to_string(view.BitsLeft()) +
             " bits that remain");
  }
}

inline std::int32_t SignedField(PRCRM_BitView& view, std::uint32_t width)
{
  if (width == 0) {
    return 0;
  }
  const std::uint64_t bits = view.ReadBits(static_cast<int>(width));
  const auto magnitude = static_cast<std::uint32_t>(bits & ((1ull << (width - 1)) - 1));
  const bool negative = (bits >> (width - 1)) != 0;
  return negative ? static_cast<std::int32_t>(0u - magnitude) : static_cast<std::int32_t>(magnitude);
}

// ---- The writer's arithmetic -------------------------------------------------------------------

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
double NewtonRoot(float s32, std::uint32_t bits)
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

// Three Newton roots side by side, so that their divisions overlap. A root, once reached, is a fixed
// point of the step, so stepping it further while the others converge changes nothing: each result is
// the one NewtonRoot gives (the root after at most 100 steps, else -1).
void NewtonRoots3(const double target[3], const std::uint32_t bits[3], double root[3])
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
    const double s = x * x + y * y + z * z;
    const float s32 = static_cast<float>(s);
    if (!(s32 > 0) || std::isinf(s32)) {
      return -1;
    }
    std::uint32_t bits;
    std::memcpy(&bits, &s32, sizeof bits);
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
      const double s = v[i].x * v[i].x + v[i].y * v[i].y + v[i].z * v[i].z;
      const float s32 = static_cast<float>(s);
      if (!(s32 > 0) || std::isinf(s32)) {
        length[i] = -1;
        continue;
      }
      std::uint32_t b;
      std::memcpy(&b, &s32, sizeof b);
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
};

constexpr double MinUnitLength = 1.1920928955078125e-7; // 2^-23

inline bool Unit(RootCache& roots, const V3& v, V3& u)
{
  const double l = roots.Length(v.x, v.y, v.z);
  if (l == -1 || l < MinUnitLength) {
    return false;
  }
  u = {v.x / l, v.y / l, v.z / l};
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
    u[i] = {v[i].x / l[i], v[i].y / l[i], v[i].z / l[i]};
  }
  return true;
}

constexpr double Pi = 3.14159265358979323846;

// ---- The traversal -----------------------------------------------------------------------------

// An edge of a known triangle through which the traversal will enter the neighbour, with that
// triangle's third corner. Its frame is computed when it is used: points never move once decoded, so
// that gives the frame it had when it was pushed, and gates passed over as stale cost nothing.
struct Gate {
  std::uint32_t a, b, far;
};

struct Frame {
  V3 o, x, y, z;
};

inline std::uint64_t EdgeKey(std::uint32_t a, std::uint32_t b)
{
  return a < b ? (static_cast<std::uint64_t>(a) << 32) | b : (static_cast<std::uint64_t>(b) << 32) | a;
}

// Unordered point pairs, open addressing; all-ones marks an empty slot (no edge joins a point to itself
// at index 2^32 - 1).
class EdgeSet
{
public:
  bool Contains(std::uint64_t key) const
  {
    if (mySlots.empty()) {
      return false;
    }
    for (std::size_t i = Hash(key) & myMask;; i = (i + 1) & myMask) {
      if (mySlots[i] == key) {
        return true;
      }
      if (mySlots[i] == Empty) {
        return false;
      }
    }
  }
  void Insert(std::uint64_t key)
  {
    if ((mySize + 1) * 2 > mySlots.size()) {
      Grow();
    }
    for (std::size_t i = Hash(key) & myMask;; i = (i + 1) & myMask) {
      if (mySlots[i] == key) {
        return;
      }
      if (mySlots[i] == Empty) {
        mySlots[i] = key;
        ++mySize;
        return;
      }
    }
  }

private:
  static constexpr std::uint64_t Empty = ~std::uint64_t(0);
  static std::size_t Hash(std::uint64_t key)
  {
    key ^= key >> 29;
    key *= 0xbf58476d1ce4e5b9ull;
    key ^= key >> 32;
    return static_cast<std::size_t>(key);
  }
  void Grow()
  {
    Base_Vector<std::uint64_t> old;
    old.swap(mySlots);
    mySlots.assign(old.empty() ? 64 : old.size() * 2, Empty);
    myMask = mySlots.size() - 1;
    mySize = 0;
    for (const std::uint64_t key : old) {
      if (key != Empty) {
        Insert(key);
      }
    }
  }
  Base_Vector<std::uint64_t> mySlots;
  std::size_t myMask = 0;
  std::size_t mySize = 0;
};

class Rebuilder
{
public:
  Rebuilder(const PRCRM_CompressedTessellationFields& f, PRCRM_CompressedMesh& m)
      : myF(f), myMesh(m), myRoots(f.TriangleCount())
  {
  }

  void Run();

private:
  V3 Point(std::uint32_t i) const
  {
    const double* p = myMesh.points.data() + 3 * static_cast<std::size_t>(i);
    return {p[0], p[1], p[2]};
  }
  std::uint32_t Append(const V3& p)
  {
    myMesh.points.push_back(p.x);
    myMesh.points.push_back(p.y);
    myMesh.points.push_back(p.z);
    return myPointCount++;
  }
  // E(pc), the next encoded point scaled by the tolerance.
  V3 Encoded()
  {
    if (myPc >= myP) {
      FailRebuild("no encoded point left", myK);
    }
    const std::int32_t* e = myF.point_array.data() + 3 * static_cast<std::size_t>(myPc++);
    const double tol = myF.tolerance;
    return {e[0] * tol, e[1] * tol, e[2] * tol};
  }
  const std::int32_t* EncodedTriple()
  {
    if (myPc >= myP) {
      FailRebuild("no encoded point left", myK);
    }
    return myF.point_array.data() + 3 * static_cast<std::size_t>(myPc++);
  }
  bool Flag()
  {
    if (myBc >= myF.points_is_reference_array.size()) {
      FailRebuild("no point reference flag left", myK);
    }
    return myF.points_is_reference_array[myBc++] != 0;
  }
  std::uint32_t Reference()
  {
    if (myRc >= myF.point_reference_array.size()) {
      FailRebuild("no point reference left", myK);
    }
    const std::int32_t r = myF.point_reference_array[myRc++];
    if (r < 0 || static_cast<std::uint32_t>(r) >= myPointCount) {
      FailRebuild("point reference names a point not decoded yet", myK);
    }
    return static_cast<std::uint32_t>(r);
  }
  bool NormalBit()
  {
    if (myNb >= myF.normal_binary_data.size()) {
      FailRebuild("no normal bit left", myK);
    }
    return myF.normal_binary_data[myNb++] != 0;
  }
  double Angle()
  {
    if (myNa >= myF.normal_angle_array.size()) {
      FailRebuild("no normal angle left", myK);
    }
    return (myF.normal_angle_array[myNa++] * (Pi / 2)) / myAngleDivisor;
  }

  void StartTriangle();
  void RestartTriangle();
  void GrowTriangle(const Gate& gate);
  Frame MakeFrame(const Gate& gate);
  void Emit();
  bool KeepFromNormals(std::int32_t normals[3]);
  std::int32_t CornerNormal(std::uint32_t v, const V3 p[3]);
  std::int32_t NewNormal(const V3 p[3], bool rev, bool xrev, bool yrev);
  std::int32_t AddNormal(const V3& n)
  {
    myMesh.normals.push_back(n.x);
    myMesh.normals.push_back(n.y);
    myMesh.normals.push_back(n.z);
    return myNormalCount++;
  }

  const PRCRM_CompressedTessellationFields& myF;
  PRCRM_CompressedMesh& myMesh;
  std::uint32_t myP = 0;
  std::uint32_t myT = 0;
  std::uint32_t myPointCount = 0;
  std::int32_t myNormalCount = 0;
  std::uint32_t myPc = 0;
  std::size_t myRc = 0;
  std::size_t myBc = 3;
  std::size_t myNb = 0;
  std::size_t myNa = 0;
  double myAngleDivisor = 1;
  std::uint32_t myK = 0; // index of the current triangle
  std::uint32_t myCur[3] = {0, 0, 0};
  bool myKeep = false;
  Base_Vector<Gate> myStack;
  EdgeSet myClosed;
  // Encoded normals: per point -1 (not met), a normal index, or -2 - list for several normals.
  Base_Vector<std::int32_t> myPointNormal;
  Base_Vector<Base_Vector<std::int32_t>> myLists;
  Base_Vector<std::int32_t> myFaceNormal;
  RootCache myRoots;
};

void Rebuilder::Run()
{
  myP = static_cast<std::uint32_t>(myF.point_array.size() / 3);
  myT = myF.TriangleCount();
  if (myT == 0 || myP == 0) {
    return;
  }
  if (myF.edge_status_array.size() < myT - 1) {
    FailRebuild("edge_status_array shorter than the triangles", 0);
  }
  if (myF.must_recalculate_normals) {
    if (myF.normal_is_reversed.size() < myT) {
      FailRebuild("normal_is_reversed shorter than the triangles", 0);
    }
  } else {
    const int b = myF.normal_angle_number_of_bits;
    if (!myF.normal_angle_array.empty() && (b == 0 || b > 16)) {
      FailRebuild("normal_angle_number_of_bits out of range for the angles", 0);
    }
    myAngleDivisor = static_cast<double>((1u << (b > 0 && b <= 16 ? b : 1)) - 1u);
    myFaceNormal.assign(myF.face_count, -1);
  }
  // Sized up front only as far as a real mesh goes: counts that a one-symbol array can make large
  // without data grow with the traversal instead, which fails early on such data.
  constexpr std::size_t ReserveLimit = std::size_t(1) << 22;
  myMesh.points.reserve(std::min<std::size_t>(static_cast<std::size_t>(myP) * 3, ReserveLimit));
  myMesh.triangles.reserve(std::min<std::size_t>(static_cast<std::size_t>(myT) * 3, ReserveLimit));
  myMesh.corner_normals.reserve(std::min<std::size_t>(static_cast<std::size_t>(myT) * 3, ReserveLimit));
  if (!myF.must_recalculate_normals) {
    myPointNormal.assign(myP, -1);
  }

  StartTriangle();
  Emit();
  myK = 1;
  while (myK < myT) {
    const std::uint32_t t0 = myCur[0], t1 = myCur[1], t2 = myCur[2];
    std::uint32_t la = t0, lb = t2, lf = t1; // left edge and its far corner
    std::uint32_t ra = t1, rb = t2, rf = t0; // right edge
    if (myKeep) {
      std::swap(la, ra);
      std::swap(lb, rb);
      std::swap(lf, rf);
    }
    const std::uint8_t status = myF.edge_status_array[myK - 1] & 3;
    const bool rightOpen = (status & 1) != 0;
    const bool leftOpen = (status & 2) != 0;
    const int open = int(rightOpen) + int(leftOpen);
    if (open < 2) {
      if (!rightOpen) {
        myClosed.Insert(EdgeKey(ra, rb));
      }
      if (!leftOpen) {
        myClosed.Insert(EdgeKey(la, lb));
      }
    }
    if (rightOpen) {
      myStack.push_back(Gate{std::min(ra, rb), std::max(ra, rb), rf});
    }
    if (leftOpen) {
      myStack.push_back(Gate{std::min(la, lb), std::max(la, lb), lf});
    }
    bool restart = myStack.empty();
    if (!restart) {
      Gate gate = myStack.back();
      myStack.pop_back();
      if (open == 0) {
        while (myClosed.Contains(EdgeKey(gate.a, gate.b))) {
          if (myStack.empty()) {
            restart = true;
            break;
          }
          gate = myStack.back();
          myStack.pop_back();
        }
      }
      if (!restart) {
        GrowTriangle(gate);
      }
    }
    if (restart) {
      RestartTriangle();
    }
    Emit();
    ++myK;
  }
  myMesh.unused_points = myP - myPc;
  myMesh.unused_references = myF.point_reference_array.size() - myRc;
  myMesh.unused_reference_flags =
      myF.points_is_reference_array.size() > myBc ? myF.points_is_reference_array.size() - myBc : 0;
  if (!myF.must_recalculate_normals) {
    myMesh.unused_normal_bits = myF.normal_binary_data.size() - myNb;
    myMesh.unused_normal_angles = myF.normal_angle_array.size() - myNa;
  }
}

void Rebuilder::StartTriangle()
{
  const V3 o{static_cast<double>(myF.origin[0]), static_cast<double>(myF.origin[1]),
             static_cast<double>(myF.origin[2])};
  const V3 v0 = Encoded() + o;
  const V3 v1 = Encoded() + v0;
  const V3 v2 = Encoded() + Mid(v0, v1);
  myCur[0] = Append(v0);
  myCur[1] = Append(v1);
  myCur[2] = Append(v2);
}

void Rebuilder::RestartTriangle()
{
  const V3 o{static_cast<double>(myF.origin[0]), static_cast<double>(myF.origin[1]),
             static_cast<double>(myF.origin[2])};
  const bool f0 = Flag();
  const bool f1 = Flag();
  const bool f2 = Flag();
  // A new corner 0 is placed from the origin, corner 1 from corner 0, corner 2 from the middle of the
  // first two, whether those are new or referenced.
  const std::uint32_t c0 = f0 ? Reference() : Append(Encoded() + o);
  const std::uint32_t c1 = f1 ? Reference() : Append(Encoded() + Point(c0));
  const std::uint32_t c2 = f2 ? Reference() : Append(Encoded() + Mid(Point(c0), Point(c1)));
  myCur[0] = c0;
  myCur[1] = c1;
  myCur[2] = c2;
  if (myCur[0] > myCur[1]) {
    std::swap(myCur[0], myCur[1]);
  }
}

Frame Rebuilder::MakeFrame(const Gate& gate)
{
  Frame g;
  const V3 pa = Point(gate.a);
  const V3 pb = Point(gate.b);
  const V3 pf = Point(gate.far);
  g.o = Mid(pa, pb);
  if (!Unit(myRoots, pa - pb, g.x)) {
    FailRebuild("edge whose two ends coincide", myK);
  }
  if (!Unit(myRoots, Cross(pf - g.o, g.x), g.z) || !Unit(myRoots, Cross(g.z, g.x), g.y)) {
    // The far corner is on the edge's line: any plane through the edge will do, as the writer chose it.
    V3 x1;
    if (!Unit(myRoots, g.x, x1) ||
        (!Unit(myRoots, Cross(x1, V3{0, 1, 0}), g.z) && !Unit(myRoots, Cross(x1, V3{1, 0, 0}), g.z)) ||
        !Unit(myRoots, Cross(g.z, g.x), g.y)) {
      FailRebuild("no frame for a degenerate edge", myK);
    }
  }
  if (Dot(g.y, g.o - pf) > 0) {
    g.y = -g.y;
    g.z = -g.z;
  }
  return g;
}

void Rebuilder::GrowTriangle(const Gate& gate)
{
  std::uint32_t apex;
  if (Flag()) {
    apex = Reference();
  } else {
    // Only a new apex needs the frame.
    const Frame g = MakeFrame(gate);
    const std::int32_t* e = EncodedTriple();
    const double tol = myF.tolerance;
    const double a = e[0] * tol;
    const double b = e[1] * tol;
    const double c = e[2] * tol;
    apex = Append(V3{g.o.x + a * g.x.x + b * g.y.x + c * g.z.x, g.o.y + a * g.x.y + b * g.y.y + c * g.z.y,
                     g.o.z + a * g.x.z + b * g.y.z + c * g.z.z});
  }
  myCur[0] = gate.a;
  myCur[1] = gate.b;
  myCur[2] = apex;
}

void Rebuilder::Emit()
{
  std::int32_t normals[3] = {-1, -1, -1};
  if (myF.must_recalculate_normals) {
    myKeep = myF.normal_is_reversed[myK] != 0;
  } else {
    myKeep = KeepFromNormals(normals);
  }
  const std::uint32_t t0 = myCur[0];
  const std::uint32_t t1 = myKeep ? myCur[1] : myCur[2];
  const std::uint32_t t2 = myKeep ? myCur[2] : myCur[1];
  myMesh.triangles.push_back(static_cast<std::int32_t>(t0));
  myMesh.triangles.push_back(static_cast<std::int32_t>(t1));
  myMesh.triangles.push_back(static_cast<std::int32_t>(t2));
  if (myF.must_recalculate_normals) {
    // Flat: the normal of the emitted winding (crease-angle smoothing is left to the renderer).
    // These are not the writer's: plain double precision, as a renderer would compute them.
    const V3 c = Cross(Point(t1) - Point(t0), Point(t2) - Point(t0));
    const double l = std::sqrt(Dot(c, c));
    V3 n{0, 0, 1};
    if (l > 0 && std::isfinite(l)) {
      n = {c.x / l, c.y / l, c.z / l};
    }
    const std::int32_t index = AddNormal(n);
    myMesh.corner_normals.insert(myMesh.corner_normals.end(), {index, index, index});
  } else {
    const std::int32_t n1 = myKeep ? normals[1] : normals[2];
    const std::int32_t n2 = myKeep ? normals[2] : normals[1];
    myMesh.corner_normals.insert(myMesh.corner_normals.end(), {normals[0], n1, n2});
  }
}

bool Rebuilder::KeepFromNormals(std::int32_t normals[3])
{
  const V3 p[3] = {Point(myCur[0]), Point(myCur[1]), Point(myCur[2])};
  const std::int32_t face = myF.triangle_face_array[myK];
  std::int32_t n;
  if (myF.is_face_planar.size() > static_cast<std::size_t>(face) && myF.is_face_planar[face] != 0) {
    if (myFaceNormal[face] < 0) {
      myFaceNormal[face] = CornerNormal(myCur[0], p);
    }
    n = myFaceNormal[face];
    normals[0] = normals[1] = normals[2] = n;
  } else {
    normals[0] = CornerNormal(myCur[0], p);
    normals[1] = CornerNormal(myCur[1], p);
    normals[2] = CornerNormal(myCur[2], p);
    n = normals[0];
  }
  const double* nv = myMesh.normals.data() + 3 * static_cast<std::size_t>(n);
  const V3 g = Cross(p[2] - Mid(p[0], p[1]), p[1] - p[0]);
  return Dot(g, V3{nv[0], nv[1], nv[2]}) < 0;
}

std::int32_t Rebuilder::CornerNormal(std::uint32_t v, const V3 p[3])
{
  if (v >= myPointNormal.size()) {
    myPointNormal.resize(static_cast<std::size_t>(v) + 1, -1);
  }
  const std::int32_t state = myPointNormal[v];
  if (state == -1) {
    const bool multiple = NormalBit();
    const bool rev = NormalBit();
    const bool xrev = NormalBit();
    const bool yrev = NormalBit();
    const std::int32_t n = NewNormal(p, rev, xrev, yrev);
    if (multiple) {
      myLists.emplace_back(1, n);
      myPointNormal[v] = -2 - static_cast<std::int32_t>(myLists.size() - 1);
    } else {
      myPointNormal[v] = n;
    }
    return n;
  }
  if (state >= 0) {
    return state;
  }
  Base_Vector<std::int32_t>& list = myLists[static_cast<std::size_t>(-2 - state)];
  if (NormalBit()) {
    std::uint32_t g = 1;
    while ((std::uint64_t(1) << (g - 1)) < list.size() - 1) {
      ++g;
    }
    std::uint64_t r = 0;
    for (std::uint32_t i = 0; i < g; ++i) {
      r |= std::uint64_t(NormalBit()) << i;
    }
    return r < list.size() ? list[list.size() - 1 - static_cast<std::size_t>(r)] : list[0];
  }
  const bool rev = NormalBit();
  const bool xrev = NormalBit();
  const bool yrev = NormalBit();
  const std::int32_t n = NewNormal(p, rev, xrev, yrev);
  list.push_back(n);
  return n;
}

// The gap between pi/2 and the angle of two unit vectors.
double AngleGap(const V3& a, const V3& b)
{
  const double d = Dot(a, b);
  if (d > 1 - 1e-12 || d < -1 + 1e-12) {
    return Pi / 2;
  }
  return std::fabs(std::acos(d) - Pi / 2);
}

std::int32_t Rebuilder::NewNormal(const V3 p[3], bool rev, bool xrev, bool yrev)
{
  const double theta = Angle();
  const double phi = Angle();
  const V3 edges[3] = {p[1] - p[0], p[2] - p[0], p[2] - p[1]};
  V3 e[3];
  bool ok = Units3(myRoots, edges, e);
  const V3 &e1 = e[0], &e2 = e[1], &e3 = e[2];
  V3 x{0, 0, 0}, z{0, 0, 0}, y{0, 0, 0}, n{0, 0, 0};
  // The angle tests normalise the edges once more. unit(-v) is -unit(v) to the bit (same squares, same
  // root, negated quotients), so three units serve the six operands.
  V3 a[3];
  ok = ok && Units3(myRoots, e, a);
  if (ok) {
    const double g1 = AngleGap(a[0], a[1]);
    const double g2 = AngleGap(a[2], -a[0]);
    const double g3 = AngleGap(-a[1], -a[2]);
    if (g1 < g2 && g1 < g3) {
      x = e1;
      z = Cross(e1, e2);
    } else if (g2 < g3) {
      x = e3;
      z = Cross(-e3, e1);
    } else {
      x = -e2;
      z = Cross(e2, e3);
    }
  }
  if (ok) {
    V3 zu, xu;
    if (Unit(myRoots, z, zu)) {
      z = zu;
    } else if (Unit(myRoots, x, xu) &&
               (Unit(myRoots, Cross(xu, V3{0, 1, 0}), zu) || Unit(myRoots, Cross(xu, V3{0, 0, 1}), zu))) {
      z = zu;
    } else {
      ok = false;
    }
  }
  if (ok) {
    if (rev) {
      z = -z;
    }
    ok = Unit(myRoots, Cross(z, x), y);
  }
  if (ok) {
    if (xrev) {
      x = -x;
    }
    if (yrev) {
      y = -y;
    }
    const double ct = PRCRM_CompressedTessellationDecoder::Cosine(theta);
    const double st = PRCRM_CompressedTessellationDecoder::Sine(theta);
    const double cp = PRCRM_CompressedTessellationDecoder::Cosine(phi);
    const double sp = PRCRM_CompressedTessellationDecoder::Sine(phi);
    const double a = ct * cp;
    const double b = st * cp;
    const V3 v{a * x.x + b * y.x + sp * z.x, a * x.y + b * y.y + sp * z.y, a * x.z + b * y.z + sp * z.z};
    if (!Unit(myRoots, v, n)) {
      n = {0, 0, 0};
    }
  }
  return AddNormal(n);
}

} // namespace

double PRCRM_CompressedTessellationDecoder::Length(double x, double y, double z)
{
  const double s = x * x + y * y + z * z;
  const float s32 = static_cast<float>(s);
  if (!(s32 > 0) || std::isinf(s32)) {
    return -1;
  }
  std::uint32_t bits;
  std::memcpy(&bits, &s32, sizeof bits);
  return NewtonRoot(s32, bits);
}

double PRCRM_CompressedTessellationDecoder::Cosine(double x)
{
  if (x > Pi / 4) {
    return Sine(Pi / 2 - x);
  }
  return 1 - x * x / 2 + x * x * x * x / 24 - x * x * x * x * x * x / 720;
}

double PRCRM_CompressedTessellationDecoder::Sine(double x)
{
  if (x > Pi / 4) {
    return Cosine(Pi / 2 - x);
  }
  return x - x * x * x / 6 + x * x * x * x * x / 120 - x * x * x * x * x * x * x / 5040;
}

std::int32_t PRCRM_CompressedTessellationDecoder::ReadSignedField(PRCRM_BitView& view, int width, const char* field)
{
  if (width < 0 || width > 32) {
    Fail(view, field, "field width " + std::to_string(width) + " outside 0 to 32");
  }
  return SignedField(view, static_cast<std::uint32_t>(width));
}

void PRCRM_CompressedTessellationDecoder::ReadCharArray(PRCRM_BitView& view, int symbolWidth, bool compressed,
                                                        Base_Vector<std::uint8_t>& values, const char* field)
{
  ReadArray(view, symbolWidth, compressed, 1, values, field);
}

void PRCRM_CompressedTessellationDecoder::ReadShortArray(PRCRM_BitView& view, int symbolWidth, bool compressed,
                                                         Base_Vector<std::uint16_t>& values, const char* field)
{
  ReadArray(view, symbolWidth, compressed, 2, values, field);
}

void PRCRM_CompressedTessellationDecoder::ReadIntegerArray(PRCRM_BitView& view, Base_Vector<std::int32_t>& values,
                                                           const char* field)
{
  const bool compressed = view.ReadBits(1) != 0;
  Base_Vector<std::uint8_t> widths;
  ReadCharArray(view, 6, compressed, widths, field);
  CheckFieldBits(
      view, widths.size(), [&](std::size_t i) { return std::uint32_t(widths[i]); }, field);
  values.resize(widths.size());
  for (std::size_t i = 0; i < widths.size(); ++i) {
    values[i] = SignedField(view, widths[i]);
  }
}

void PRCRM_CompressedTessellationDecoder::ReadIndexArray(PRCRM_BitView& view, bool compressed,
                                                         Base_Vector<std::int32_t>& values, const char* field)
{
  Base_Vector<std::uint8_t> differences;
  ReadCharArray(view, 6, compressed, differences, field);
  values.clear();
  if (differences.empty()) {
    return;
  }
  // Widths: the first difference, then each previous width plus the difference modulo 64.
  Base_Vector<std::uint8_t>& widths = differences;
  for (std::size_t i = 1; i < widths.size(); ++i) {
    widths[i] = static_cast<std::uint8_t>((widths[i - 1] + widths[i]) & 63);
  }
  CheckFieldBits(
      view, widths.size(), [&](std::size_t i) { return std::uint32_t(widths[i]); }, field);
  values.resize(widths.size());
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    value += static_cast<std::uint32_t>(SignedField(view, widths[i]));
    values[i] = static_cast<std::int32_t>(value);
  }
}

void PRCRM_CompressedTessellationDecoder::Read(PRCRM_BitView& view, PRCRM_CompressedTessellationFields& f)
{
  f.is_calculated = view.ReadBits(1) != 0;
  f.has_faces = view.ReadBits(1) != 0;
  PRCRM_AtomicDecompressor::ReadValue(view, f.tolerance);
  for (float& c : f.origin) {
    c = ReadFloat32(view);
  }
  ReadIntegerArray(view, f.point_array, "point_array");
  if (f.point_array.size() % 3 != 0) {
    Fail(view, "point_array", std::to_string(f.point_array.size()) + " values, not a multiple of 3");
  }
  ReadCharArray(view, 2, view.ReadBits(1) != 0, f.edge_status_array, "edge_status_array");
  ReadIndexArray(view, view.ReadBits(1) != 0, f.triangle_face_array, "triangle_face_array");
  std::int64_t largestFace = -1;
  for (const std::int32_t face : f.triangle_face_array) {
    if (face < 0) {
      Fail(view, "triangle_face_array", "negative face " + std::to_string(face));
    }
    largestFace = std::max<std::int64_t>(largestFace, face);
  }
  const std::uint64_t faces = f.triangle_face_array.empty() ? 1 : static_cast<std::uint64_t>(largestFace) + 1;
  f.face_count = static_cast<std::uint32_t>(faces);
  const std::uint32_t T = f.TriangleCount();

  const std::uint32_t referenceFlags = ReadUnsigned(view);
  ReadBitArray(view, referenceFlags, f.points_is_reference_array, "points_is_reference_array");
  const auto references = static_cast<std::size_t>(
      std::count(f.points_is_reference_array.begin(), f.points_is_reference_array.end(), std::uint8_t(1)));
  // Stored compressed exactly when there are more than three references; the count is stored in both forms.
  ReadIndexArray(view, references > 3, f.point_reference_array, "point_reference_array");

  f.must_recalculate_normals = view.ReadBits(1) != 0;
  if (f.must_recalculate_normals) {
    ReadBitArray(view, T, f.normal_is_reversed, "normal_is_reversed");
    PRCRM_AtomicDecompressor::ReadValue(view, f.crease_angle);
    f.normals_recalculation_flags = static_cast<std::uint8_t>(view.ReadBits(8));
  } else {
    f.normal_angle_number_of_bits = static_cast<std::uint8_t>(view.ReadBits(8));
    const std::uint32_t normalBits = ReadUnsigned(view);
    ReadBitArray(view, normalBits, f.normal_binary_data, "normal_binary_data");
    ReadShortArray(view, f.normal_angle_number_of_bits, view.ReadBits(1) != 0, f.normal_angle_array,
                   "normal_angle_array");
    if (f.normal_angle_number_of_bits > 16 && !f.normal_angle_array.empty()) {
      Fail(view, "normal_angle_array", "angles of " + std::to_string(f.normal_angle_number_of_bits) + " bits");
    }
    ReadBitArray(view, faces, f.is_face_planar, "is_face_planar");
  }
  f.is_point_color = view.ReadBits(1) != 0;
  if (f.is_point_color) {
    ReadBitArray(view, faces, f.is_point_color_on_face, "is_point_color_on_face");
    ReadCharArray(view, 8, view.ReadBits(1) != 0, f.point_color_array, "point_color_array");
  }
  f.is_multiple_line_attribute = view.ReadBits(1) != 0;
  if (f.is_multiple_line_attribute) {
    ReadBitArray(view, faces, f.is_multiple_line_attribute_on_face, "is_multiple_line_attribute_on_face");
  }
  ReadShortArray(view, 16, view.ReadBits(1) != 0, f.line_attribute_array, "line_attribute_array");
  f.no_texture = view.ReadBits(1) != 0;
  if (!f.no_texture) {
    // Texture coordinates are not rebuilt: the block is read through to keep in step.
    const std::uint32_t words = ReadCount(view, 32, "texture data");
    view.SkipBits(static_cast<std::uint64_t>(words) * 32);
    ReadUnsigned(view);
    const std::uint32_t textureReferences = ReadCount(view, 5, "texture reference array");
    for (std::uint32_t i = 0; i < textureReferences; ++i) {
      const int width = static_cast<int>(view.ReadBits(5));
      view.ReadBits(width);
    }
    double parameterTolerance = 0;
    PRCRM_AtomicDecompressor::ReadValue(view, parameterTolerance);
    const std::uint32_t parameters = ReadCount(view, 32, "texture parameters");
    view.SkipBits(static_cast<std::uint64_t>(parameters) * 32);
    f.all_faces_have_texture = view.ReadBits(1) != 0;
    if (!f.all_faces_have_texture) {
      ReadBitArray(view, faces, f.face_has_texture, "face_has_texture");
    }
  }
  f.has_behaviours = view.ReadBits(1) != 0;
  if (f.has_behaviours) {
    ReadCharArray(view, 8, view.ReadBits(1) != 0, f.behaviours_array, "behaviours_array");
  }
}

void PRCRM_CompressedTessellationDecoder::Rebuild(const PRCRM_CompressedTessellationFields& fields,
                                                  PRCRM_CompressedMesh& mesh)
{
  mesh = PRCRM_CompressedMesh();
  Rebuilder(fields, mesh).Run();
}

} // namespace quarn::internal
