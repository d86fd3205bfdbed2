#include <PRCBase_Exception.hxx>
#include <PRCRM_AtomicDecompressor.hxx>
#include <PRCRM_FrequentDoubles.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCTest_BitWriter.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace quarn::internal::test {
namespace {

struct Stream {
  explicit Stream(const BitWriter& w) : bytes(w.Bytes()), view(Base_ByteView(bytes.data(), bytes.size())) {}
  std::vector<std::uint8_t> bytes;
  PRCRM_BitView view;
};

std::uint64_t PatternOf(double d)
{
  std::uint64_t p;
  std::memcpy(&p, &d, sizeof p);
  return p;
}

// Bytes 2 to 7 of a mantissa: literal bytes only, or random steps (a literal byte, or one of the
// codes 0 to 7, which copy, repeat, zero or end the bytes).
void WriteMantissaBytes(BitWriter& w, std::mt19937& random, bool literalOnly)
{
  for (int i = 2; i < 8; ++i) {
    const int step = literalOnly ? 8 : static_cast<int>(random() % 9); // 8: a literal byte
    if (step == 8) {
      w.Bits(1, 1).Bits(random() & 255, 8);
      continue;
    }
    w.Bits(0, 1).Bits(static_cast<std::uint64_t>(step), 3);
    if (step == 6) {
      w.Bits(random() & 255, 8);
    }
    if (step == 0 || step == 6) {
      break;
    }
  }
}

TEST(AtomicValues, UnsignedAndSignedIntegers)
{
  struct Case {
    std::vector<std::pair<std::uint64_t, int>> bits;
    std::uint32_t unsignedValue;
    std::int32_t signedValue;
    std::uint64_t consumed;
  };
  const Case cases[] = {
      {{{0, 1}}, 0, 0, 1},
      {{{1, 1}, {0x01, 8}, {1, 1}, {0x01, 8}, {0, 1}}, 257, 257, 19},
      {{{1, 1}, {0xFF, 8}, {0, 1}}, 255, 255, 10}, // no sign extension
      {{{1, 1}, {0xFF, 8}, {1, 1}, {0xFF, 8}, {1, 1}, {0xFF, 8}, {1, 1}, {0xFF, 8}, {0, 1}}, 0xFFFFFFFFu, -1, 37},
  };
  for (const Case& c : cases) {
    BitWriter w;
    for (auto [value, count] : c.bits) {
      w.Bits(value, count);
    }
    Stream u(w), s(w);
    std::uint32_t uv = 1;
    std::int32_t sv = 1;
    PRCRM_AtomicDecompressor::ReadValue(u.view, uv);
    PRCRM_AtomicDecompressor::ReadValue(s.view, sv);
    EXPECT_EQ(uv, c.unsignedValue);
    EXPECT_EQ(sv, c.signedValue);
    EXPECT_EQ(u.view.BitOffset(), c.consumed);
  }
}

TEST(AtomicValues, OverlongIntegerIsConsumedWithoutUndefinedShifts)
{
  BitWriter w;
  for (int i = 0; i < 6; ++i) {
    w.Bits(1, 1).Bits(0x11, 8);
  }
  w.Bits(0, 1);
  Stream s(w);
  std::uint32_t v = 0;
  PRCRM_AtomicDecompressor::ReadValue(s.view, v);
  EXPECT_EQ(v, 0x11111111u);
  EXPECT_EQ(s.view.BitOffset(), 55u);
}

TEST(AtomicValues, DoublesFromTheExamples)
{
  struct Case {
    std::vector<std::pair<std::uint64_t, int>> bits;
    std::uint64_t pattern;
    std::uint64_t consumed;
  };
  const Case cases[] = {
      {{{0b01, 2}, {1, 1}}, PatternOf(0.0), 2}, // the next bit is not consumed
      {{{0b0000, 4}, {1, 1}}, PatternOf(-1.0), 5},
      {{{0b0000, 4}, {0, 1}}, PatternOf(1.0), 5},
      {{{19, 5}, {0, 1}, {0, 1}}, PatternOf(1.0), 7},
      {{{8, 4}, {1, 1}, {0, 1}}, PatternOf(-0.5), 6},
      {{{19, 5}, {0, 1}, {1, 1}, {0b1000, 4}, {0, 1}, {0, 3}}, 0x3FF8F8F8F8F8F8F8u, 15},
      // c = 6 at byte 2: bytes 2..6 copy byte 1, then byte 7 literal
      {{{19, 5}, {0, 1}, {1, 1}, {0b0001, 4}, {0, 1}, {6, 3}, {0xAB, 8}}, 0x3FF1F1F1F1F1F1ABu, 23},
      // literal byte 2, then c = 1 (copy of byte 2), then c = 7 (zero), then c = 0 (rest copy byte 4)
      {{{19, 5}, {0, 1}, {1, 1}, {0, 4}, {1, 1}, {0x5A, 8}, {0, 1}, {1, 3}, {0, 1}, {7, 3}, {0, 1}, {0, 3}},
       0x3FF05A5A00000000u,
       32},
  };
  for (const Case& c : cases) {
    BitWriter w;
    for (auto [value, count] : c.bits) {
      w.Bits(value, count);
    }
    Stream s(w);
    double d = 42;
    PRCRM_AtomicDecompressor::ReadValue(s.view, d);
    EXPECT_EQ(PatternOf(d), c.pattern) << std::hex << c.pattern;
    EXPECT_EQ(s.view.BitOffset(), c.consumed);
  }
}

TEST(AtomicValues, DoubleNearTheEndOfASectionPeeksIntoPadding)
{
  BitWriter w;
  w.Bits(0, 6).Bits(0b01, 2); // 0.0 in the last two bits of the data
  std::vector<std::uint8_t> bytes = w.Bytes();
  bytes.insert(bytes.end(), 4, 0);
  PRCRM_BitView view(Base_ByteView(bytes.data(), bytes.size()), false, 4);
  view.ReadBits(6);
  double d = 1;
  PRCRM_AtomicDecompressor::ReadValue(view, d);
  EXPECT_EQ(d, 0.0);
  EXPECT_EQ(view.BitsLeft(), 0u);
  EXPECT_THROW(PRCRM_AtomicDecompressor::ReadValue(view, d), PRCBase_Exception);
}

TEST(AtomicValues, StringsAndFixedWidths)
{
  BitWriter w;
  w.Bits(1, 1).Unsigned(0); // empty string, flag set
  w.Bits(0, 1);             // no string
  w.String("PRC");
  w.Bits(0b1011, 4); // fixed signed, width 4: -3
  w.Bits(1, 1);      // width 1: nothing read
  w.Bits(0b101, 3);  // fixed unsigned, width 3
  Stream s(w);
  Base_String text = "x";
  PRCRM_AtomicDecompressor::ReadValue(s.view, text);
  EXPECT_EQ(text, "");
  text.assign(1, 'x'); // not = "x": GCC 12 at -O3 warns falsely (-Wrestrict) on that assignment
  PRCRM_AtomicDecompressor::ReadValue(s.view, text);
  EXPECT_EQ(text, "");
  PRCRM_AtomicDecompressor::ReadValue(s.view, text);
  EXPECT_EQ(text, "PRC");
  std::int32_t i = 0;
  PRCRM_AtomicDecompressor::Read(s.view, i, 4);
  EXPECT_EQ(i, -3);
  PRCRM_AtomicDecompressor::Read(s.view, i, 1);
  EXPECT_EQ(i, 0);
  s.view.ReadBits(1);
  std::uint32_t u = 0;
  PRCRM_AtomicDecompressor::Read(s.view, u, 3);
  EXPECT_EQ(u, 5u);
  PRCRM_AtomicDecompressor::Read(s.view, u, 0);
  EXPECT_EQ(u, 0u);
}

// The one reader of sign-and-magnitude fields, for every format: they differ at width 1 only, where the
// compressed arrays of the interface store nothing and the compressed tessellation and B-rep a sign bit.
TEST(AtomicValues, SignMagnitudeFields)
{
  constexpr auto Empty = PRCRM_WidthOne::Empty;
  constexpr auto Sign = PRCRM_WidthOne::SignBit;
  struct Case {
    std::vector<std::pair<std::uint64_t, int>> bits;
    int width;
    PRCRM_WidthOne widthOne;
    std::int32_t value;
    std::uint64_t consumed;
  };
  const Case cases[] = {
      {{{0b1011, 4}}, 4, Empty, -3, 4},
      {{{0b1011, 4}}, 4, Sign, -3, 4},
      {{{0b0110, 4}}, 4, Sign, 6, 4},
      {{{0b10, 2}}, 2, Empty, 0, 2}, // minus zero
      {{{1, 1}}, 1, Empty, 0, 0},
      {{{1, 1}}, 1, Sign, 0, 1},
      {{{1, 1}}, 0, Sign, 0, 0},
      {{{1, 1}}, -5, Empty, 0, 0},
      {{{1, 1}, {0x7FFFFFFF, 31}}, 32, Sign, -2147483647, 32},
      {{{0, 1}, {0xFFFFFFFF, 32}}, 33, Empty, -1, 33}, // the low 32 bits of the magnitude
      {{{1, 1}, {0x100000005, 56}}, 57, Empty, -5, 57},
      {{{1, 1}, {0x100000005, 57}}, 58, Empty, -5, 58}, // wider than a window
      {{{1, 1}, {0xFFFF, 16}, {0xFF00000007, 40}, {0, 42}}, 99, Empty, 0, 99},
      {{{1, 1}, {0xFFFF, 16}, {0xFF, 40}, {7, 42}}, 99, Empty, -7, 99},
  };
  for (const Case& c : cases) {
    BitWriter w;
    for (auto [value, count] : c.bits) {
      w.Bits(value, count);
    }
    Stream s(w);
    EXPECT_EQ(PRCRM_AtomicDecompressor::ReadSignMagnitude(s.view, c.width, c.widthOne), c.value) << "width " << c.width;
    EXPECT_EQ(s.view.BitOffset(), c.consumed) << "width " << c.width;
  }
  // At the end of the data (three bits left, `skip` of them read first): a field needs all its bits, a
  // width that reads nothing needs none.
  struct End {
    int skip;
    int width;
    PRCRM_WidthOne widthOne;
    bool fails;
  };
  for (const End& e : {End{0, 4, Sign, true}, End{0, 60, Empty, true}, End{3, 1, Sign, true}, End{0, 3, Sign, false},
                       End{3, 1, Empty, false}, End{3, 0, Sign, false}}) {
    BitWriter w;
    w.Bits(0b101, 3);
    Stream s(w);
    s.view.EndDataAt(3);
    s.view.ReadBits(e.skip);
    if (e.fails) {
      EXPECT_THROW(PRCRM_AtomicDecompressor::ReadSignMagnitude(s.view, e.width, e.widthOne), PRCBase_Exception)
          << e.width;
    } else {
      EXPECT_NO_THROW(PRCRM_AtomicDecompressor::ReadSignMagnitude(s.view, e.width, e.widthOne)) << e.width;
      EXPECT_EQ(s.view.BitsLeft(), 0u) << e.width;
    }
  }
}

TEST(AtomicValues, StringLongerThanTheStreamIsRefusedBeforeAllocating)
{
  BitWriter w;
  w.Bits(1, 1).Unsigned(0x7FFFFFFF).Character('a');
  Stream s(w);
  Base_String text;
  EXPECT_THROW(PRCRM_AtomicDecompressor::ReadValue(s.view, text), PRCBase_Exception);
  EXPECT_TRUE(text.empty());
}

TEST(AtomicValues, SeededRandomRoundTripThroughWriterAndReaders)
{
  std::mt19937_64 random(2024);
  std::uniform_real_distribution<double> real(-1e6, 1e6);
  BitWriter w;
  std::vector<std::uint32_t> unsignedValues;
  std::vector<std::int32_t> signedValues;
  std::vector<double> doubles;
  std::vector<std::string> strings;
  for (int i = 0; i < 2000; ++i) {
    unsignedValues.push_back(static_cast<std::uint32_t>(random() >> (random() % 33)));
    signedValues.push_back(static_cast<std::int32_t>(random()));
    const int kind = static_cast<int>(random() % 4);
    double d = kind == 0   ? real(random)
               : kind == 1 ? std::ldexp(real(random), static_cast<int>(random() % 2000) - 1000)
               : kind == 2 ? static_cast<double>(static_cast<int>(random() % 100))
                           : 0.001;
    doubles.push_back(d);
    strings.push_back(std::string(random() % 5, static_cast<char>('a' + random() % 26)));
    w.Unsigned(unsignedValues.back()).Integer(signedValues.back()).Double(d).String(strings.back());
  }
  Stream s(w);
  for (int i = 0; i < 2000; ++i) {
    std::uint32_t u;
    std::int32_t v;
    double d;
    Base_String text;
    PRCRM_AtomicDecompressor::ReadValue(s.view, u);
    PRCRM_AtomicDecompressor::ReadValue(s.view, v);
    PRCRM_AtomicDecompressor::ReadValue(s.view, d);
    PRCRM_AtomicDecompressor::ReadValue(s.view, text);
    ASSERT_EQ(u, unsignedValues[i]);
    ASSERT_EQ(v, signedValues[i]);
    ASSERT_EQ(PatternOf(d), PatternOf(doubles[i])) << doubles[i];
    ASSERT_EQ(std::string(text.c_str()), strings[i]);
  }
  EXPECT_EQ(s.view.BitOffset(), w.BitCount());
}

// Values read mid-stream take the decoders' window paths, values in the last bits of the data the
// bit-by-bit ones: the same bits must give the same value and the same length either way, for
// every mantissa step (literal bytes, copies at distances 1 to 5, zero, repeat to the end, repeat
// then a last literal) and for integers of one to seven groups.
TEST(AtomicValues, WindowPathsAgreeWithTheBitByBitPaths)
{
  std::vector<int> kind2;
  for (int i = 0; i < PRCRM_FrequentDoubleCount; ++i) {
    if (PRCRM_FrequentDoubles[i].kind == 2) {
      kind2.push_back(i);
    }
  }
  std::mt19937 random(7);
  const auto decodeBoth = [](const BitWriter& value, auto read) {
    BitWriter mid = value;
    mid.Bits(0, 63).Bits(0, 63).Bits(0, 63); // enough after it for every window path
    Stream alone(value);
    Stream inside(mid);
    const auto a = read(alone.view);
    const auto b = read(inside.view);
    EXPECT_EQ(a, b);
    EXPECT_EQ(alone.view.BitOffset(), inside.view.BitOffset());
  };
  for (int trial = 0; trial < 3000; ++trial) {
    const PRCRM_FrequentDouble& e = PRCRM_FrequentDoubles[kind2[random() % kind2.size()]];
    BitWriter w;
    w.Bits(e.code, static_cast<int>(e.code_length)).Bits(random() & 1, 1).Bits(1, 1).Bits(random() & 15, 4);
    WriteMantissaBytes(w, random, trial % 3 == 0); // every third mantissa is all literal bytes
    decodeBoth(w, [](PRCRM_BitView& v) {
      double d = 0;
      PRCRM_AtomicDecompressor::ReadValue(v, d);
      return PatternOf(d);
    });
  }
  for (int groups = 0; groups <= 7; ++groups) {
    BitWriter w;
    for (int g = 0; g < groups; ++g) {
      w.Bits(1, 1).Bits(random() & 255, 8);
    }
    w.Bits(0, 1);
    decodeBoth(w, [](PRCRM_BitView& v) {
      std::uint32_t u = 0;
      PRCRM_AtomicDecompressor::ReadValue(v, u);
      return u;
    });
  }
}

TEST(FrequentDoubles, TableHasTheStandardShape)
{
  int kinds[3] = {0, 0, 0};
  std::map<std::uint32_t, int> exponentLengths;
  for (const PRCRM_FrequentDouble& e : PRCRM_FrequentDoubles) {
    ASSERT_LE(e.kind, 2u);
    ++kinds[e.kind];
    if (e.kind == 2) {
      ++exponentLengths[e.code_length];
    }
  }
  EXPECT_EQ(kinds[0], 1);
  EXPECT_EQ(kinds[1], 28);
  EXPECT_EQ(kinds[2], 2048);
  const std::map<std::uint32_t, int> expected = {{4, 1},   {5, 11},  {6, 4},   {7, 3},   {8, 4},    {9, 1},  {10, 3},
                                                 {11, 7},  {12, 12}, {13, 14}, {14, 10}, {15, 13},  {16, 3}, {17, 13},
                                                 {18, 20}, {19, 10}, {20, 3},  {21, 8},  {22, 1908}};
  EXPECT_EQ(exponentLengths, expected);
  for (int i = 1; i < PRCRM_FrequentDoubleCount; ++i) {
    EXPECT_LE(PRCRM_FrequentDoubles[i - 1].code_length, PRCRM_FrequentDoubles[i].code_length);
  }
}

TEST(FrequentDoubles, ListedEntries)
{
  struct Entry {
    std::uint32_t kind, length, code;
    std::uint64_t value;
  };
  const Entry listed[] = {
      {0, 2, 1, 0},
      {1, 4, 0, PatternOf(1.0)},
      {1, 4, 15, PatternOf(0.001)},
      {1, 5, 22, PatternOf(0.002)},
      {1, 6, 42, PatternOf(999999999.0)},
      {1, 8, 175, 0x3E8AD7F29ABCAF4Au},
      {1, 9, 346, 0x401921FB54442D18u},
      {1, 9, 469, PatternOf(360.0)},
      {1, 9, 470, 0x3FEFFFFFF8000002u},
      {1, 10, 210, 0x409233FFFFFFFFFFu},
      {1, 11, 1911, PatternOf(0.5)},
      {1, 11, 1918, 0x405BB32FE0000000u},
      {2, 4, 8, 0x3FEull << 52},
      {2, 5, 19, 0x3FFull << 52},
      {2, 5, 5, 0x408ull << 52},
      {2, 21, 429713, 0x7FEull << 52},
      {2, 21, 429720, 0x7FF8000000000000u},
      {2, 22, 859442, 0},
      {2, 22, 859443, 0x001ull << 52},
  };
  for (const Entry& want : listed) {
    bool found = false;
    for (const PRCRM_FrequentDouble& e : PRCRM_FrequentDoubles) {
      if (e.code_length == want.length && e.code == want.code) {
        EXPECT_EQ(e.kind, want.kind) << want.code;
        EXPECT_EQ(e.value, want.value) << want.code;
        found = true;
      }
    }
    EXPECT_TRUE(found) << want.length << "/" << want.code;
    // The code decodes to the listed value: a positive sign and no mantissa after it.
    BitWriter w;
    w.Bits(want.code, static_cast<int>(want.length)).Bits(0, 2);
    Stream s(w);
    double d = 42;
    PRCRM_AtomicDecompressor::ReadValue(s.view, d);
    EXPECT_EQ(PatternOf(d), want.value) << want.length << "/" << want.code;
    EXPECT_EQ(s.view.BitOffset(), want.length + want.kind) << want.length << "/" << want.code;
  }
}

// The table is written from its table file at build time. A digest of every field of every entry, in
// order, pins it bit for bit: an edit of the file that changes any value fails here.
TEST(FrequentDoubles, GeneratedTableIsTheDecodersTableToTheBit)
{
  std::uint64_t digest = 1469598103934665603ull;
  const auto mix = [&](std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      digest = (digest ^ ((value >> (8 * i)) & 0xFF)) * 1099511628211ull;
    }
  };
  for (const PRCRM_FrequentDouble& e : PRCRM_FrequentDoubles) {
    mix(e.kind, 4);
    mix(e.code_length, 4);
    mix(e.code, 4);
    mix(e.value, 8);
  }
  EXPECT_EQ(PRCRM_FrequentDoubleCount, 2077);
  EXPECT_EQ(digest, 11740779227186959009ull);
}

TEST(FrequentDoubles, CodesFormACompletePrefixCode)
{
  // Every 22-bit sequence begins with exactly one code.
  std::vector<std::uint8_t> hits(1u << 22, 0);
  for (const PRCRM_FrequentDouble& e : PRCRM_FrequentDoubles) {
    const std::uint32_t first = e.code << (22 - e.code_length);
    const std::uint32_t span = 1u << (22 - e.code_length);
    for (std::uint32_t k = 0; k < span; ++k) {
      ++hits[first + k];
    }
  }
  std::size_t wrong = 0;
  for (std::uint8_t h : hits) {
    wrong += h != 1;
  }
  EXPECT_EQ(wrong, 0u);
}

TEST(FrequentDoubles, LookupAgreesWithTheLinearWalkForEveryCode)
{
  for (const PRCRM_FrequentDouble& e : PRCRM_FrequentDoubles) {
    BitWriter w;
    w.Bits(e.code, static_cast<int>(e.code_length)).Bits(0, 1).Bits(0, 1);
    std::vector<std::uint8_t> bytes = w.Bytes();
    bytes.insert(bytes.end(), 4, 0);
    PRCRM_BitView view(Base_ByteView(bytes.data(), bytes.size()), false, 4);
    double d;
    PRCRM_AtomicDecompressor::ReadValue(view, d);
    const std::uint64_t consumed = e.code_length + (e.kind == 0 ? 0 : e.kind == 1 ? 1 : 2);
    ASSERT_EQ(view.BitOffset(), consumed) << e.code_length << "/" << e.code;
    ASSERT_EQ(PatternOf(d), e.value) << e.code_length << "/" << e.code;
  }
}

// Integer arrays take a fast run decoder; on encodings of any length (overlong ones included, which
// writers do not make) it gives the values and the final position that decoding one by one gives.
TEST(AtomicValues, IntegerArraysAgreeWithOneByOneDecoding)
{
  std::mt19937 random(1614);
  for (int round = 0; round < 20; ++round) {
    const std::uint32_t count = 1 + static_cast<std::uint32_t>(random() % 1200);
    BitWriter w;
    w.Unsigned(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      const unsigned groups = random() % 4 == 0 ? random() % 8 : random() % 4;
      for (unsigned g = 0; g < groups; ++g) {
        w.Bits(1, 1).Bits(random() & 0xFFu, 8);
      }
      w.Bits(0, 1);
    }
    w.Bits(random(), 13); // bits after the array
    const std::vector<std::uint8_t>& bytes = w.Bytes();
    PRCRM_BitView arrayView(Base_ByteView(bytes.data(), bytes.size()));
    Base_Vector<std::uint32_t> values;
    PRCRM_ReadValueArray(arrayView, values);
    PRCRM_BitView oneByOne(Base_ByteView(bytes.data(), bytes.size()));
    ASSERT_EQ(PRCRM_ReadUnsigned(oneByOne), count);
    ASSERT_EQ(values.size(), count);
    for (std::uint32_t i = 0; i < count; ++i) {
      ASSERT_EQ(values[i], PRCRM_ReadUnsigned(oneByOne)) << round << " " << i;
    }
    EXPECT_EQ(arrayView.BitOffset(), oneByOne.BitOffset()) << round;
  }
}

// Double arrays take a run decoder while the longest double still fits in the data, ReadValue the
// rest. Every code (so every length and kind), with and without the mantissa flag, with six literal
// bytes or any other steps, must give the value and the length a double decoded alone gives, up to
// the last bit of the data, with and without padding after it; a cut array must fail with the
// values, the zeros and the message that decoding one by one gives.
TEST(AtomicValues, DoubleArraysAgreeWithDoublesDecodedAlone)
{
  enum Mantissa { None, Literal, Steps, Mixed };
  struct Case {
    Mantissa mantissa;
    std::size_t padding;    // zero bytes after the data, as inflated sections carry (more: the data ends first)
    std::uint32_t trailing; // bits after the array
  };
  const Case cases[] = {{None, 0, 0},  {Literal, 0, 0}, {Literal, 4, 0}, {Steps, 0, 5},
                        {Steps, 4, 0}, {Mixed, 4, 13},  {Mixed, 16, 0}};
  std::mt19937 random(1693);
  const auto writeDouble = [&random](BitWriter& w, const PRCRM_FrequentDouble& e, Mantissa mantissa) {
    w.Bits(e.code, static_cast<int>(e.code_length));
    if (e.kind == 0) {
      return;
    }
    w.Bits(random() & 1, 1);
    if (e.kind == 1) {
      return;
    }
    const Mantissa m = mantissa == Mixed ? static_cast<Mantissa>(random() % 3) : mantissa;
    w.Bits(m != None, 1);
    if (m == None) {
      return;
    }
    w.Bits(random() & 15, 4);
    WriteMantissaBytes(w, random, m == Literal);
  };
  for (const Case& c : cases) {
    // Every code once, in a shuffled order, each followed by a frequent short one.
    std::vector<int> order(PRCRM_FrequentDoubleCount);
    for (int i = 0; i < PRCRM_FrequentDoubleCount; ++i) {
      order[static_cast<std::size_t>(i)] = i;
    }
    std::shuffle(order.begin(), order.end(), random);
    BitWriter w;
    w.Unsigned(static_cast<std::uint32_t>(2 * order.size()));
    const std::uint64_t start = w.BitCount();
    std::vector<std::uint64_t> expected, ends;
    for (const int i : order) {
      for (const int k : {i, PRCRM_FrequentDoubleCount - 1 - i % 40}) {
        BitWriter alone;
        writeDouble(alone, PRCRM_FrequentDoubles[k], c.mantissa);
        Stream single(alone); // decoded in the last bits of its data: the bit-by-bit path
        double d = 0;
        PRCRM_AtomicDecompressor::ReadValue(single.view, d);
        ASSERT_EQ(single.view.BitOffset(), alone.BitCount());
        expected.push_back(PatternOf(d));
        w.Append(alone);
        ends.push_back(w.BitCount());
      }
    }
    w.Bits(random(), static_cast<int>(c.trailing));
    const auto viewOf = [&c](std::vector<std::uint8_t>& bytes) {
      bytes.insert(bytes.end(), c.padding, 0);
      return PRCRM_BitView(Base_ByteView(bytes.data(), bytes.size()), false, c.padding);
    };
    std::vector<std::uint8_t> bytes = w.Bytes();
    PRCRM_BitView view = viewOf(bytes);
    Base_Vector<double> values;
    PRCRM_ReadValueArray(view, values);
    ASSERT_EQ(values.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(PatternOf(values[i]), expected[i]) << c.mantissa << " " << i;
    }
    EXPECT_EQ(view.BitOffset(), ends.back()) << c.mantissa;

    // Cut inside the last doubles (the data ends on a byte): the array ends as decoding the same
    // count one by one ends, with the values before a failure, then zeros, and the same message.
    for (const std::uint64_t cutBit :
         {ends.back() - 1, ends[ends.size() - 2] - 20, ends[ends.size() - 3] - 40, ends[ends.size() - 40] - 3}) {
      const auto cut = static_cast<std::ptrdiff_t>(cutBit / 8);
      std::vector<std::uint8_t> oneByOneBytes(w.Bytes().begin(), w.Bytes().begin() + cut);
      PRCRM_BitView oneByOne = viewOf(oneByOneBytes);
      oneByOne.SkipBits(start);
      std::string message;
      std::vector<std::uint64_t> decoded;
      try {
        while (decoded.size() < expected.size()) {
          double d = 0;
          PRCRM_AtomicDecompressor::ReadValue(oneByOne, d);
          decoded.push_back(PatternOf(d));
        }
      } catch (const PRCBase_Exception& e) {
        message = e.what();
      }
      std::vector<std::uint8_t> arrayBytes(w.Bytes().begin(), w.Bytes().begin() + cut);
      PRCRM_BitView arrayView = viewOf(arrayBytes);
      Base_Vector<double> cutValues(5, 1.0);
      std::string arrayMessage;
      try {
        PRCRM_ReadValueArray(arrayView, cutValues);
      } catch (const PRCBase_Exception& e) {
        arrayMessage = e.what();
      }
      EXPECT_EQ(arrayMessage, message) << cutBit;
      if (message.empty()) {
        EXPECT_EQ(arrayView.BitOffset(), oneByOne.BitOffset()) << cutBit;
      }
      EXPECT_GE(decoded.size() + 45, expected.size()); // only the last doubles can change
      ASSERT_EQ(cutValues.size(), expected.size());
      for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(PatternOf(cutValues[i]), i < decoded.size() ? decoded[i] : 0) << cutBit << " " << i;
        if (i + 45 < expected.size()) {
          ASSERT_EQ(decoded[i], expected[i]) << cutBit << " " << i;
        }
      }
    }
  }
}

} // namespace
} // namespace quarn::internal::test

namespace quarn::internal::test {
namespace {

// Arrays are decoded in blocks; whatever the length, they hold what was written and replace what the
// vector held. A reading cut short leaves the values before the cut, then zeros, at the full count.
template <class T> void CheckValueArrays(BitWriter& (BitWriter::*write)(T), T (*valueAt)(std::uint32_t))
{
  for (const std::uint32_t count : {0u, 1u, 255u, 256u, 257u, 700u}) {
    for (const std::uint32_t written : {count, count / 2 + 1}) {
      if (written > count) {
        continue;
      }
      BitWriter w;
      w.Unsigned(count);
      for (std::uint32_t i = 0; i < written; ++i) {
        (w.*write)(valueAt(i));
      }
      const std::vector<std::uint8_t>& bytes = w.Bytes();
      PRCRM_BitView view(Base_ByteView(bytes.data(), bytes.size()));
      Base_Vector<T> values(3, T(9));
      if (written == count) {
        PRCRM_ReadValueArray(view, values);
      } else {
        EXPECT_THROW(PRCRM_ReadValueArray(view, values), PRCBase_Exception) << count;
      }
      ASSERT_EQ(values.size(), count);
      for (std::uint32_t i = 0; i < count; ++i) {
        ASSERT_EQ(values[i], i < written ? valueAt(i) : T(0)) << count << " " << written << " " << i;
      }
    }
  }
}

TEST(AtomicValues, ValueArraysInBlocksAndCutShort)
{
  CheckValueArrays<std::uint32_t>(&BitWriter::Unsigned, [](std::uint32_t i) { return i * 2654435761u + 1; });
  CheckValueArrays<std::int32_t>(&BitWriter::Integer,
                                 [](std::uint32_t i) { return static_cast<std::int32_t>(i * 40503u) - 7; });
  CheckValueArrays<double>(&BitWriter::Double, [](std::uint32_t i) { return i * 0.37 - 5.0; });
}

} // namespace
} // namespace quarn::internal::test
