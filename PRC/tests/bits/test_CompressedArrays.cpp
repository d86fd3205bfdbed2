#include <PRCBase_Exception.hxx>
#include <PRCRM_AtomicDecompressor.hxx>
#include <PRCRM_HuffmanDecoder.hxx>
#include <PRCTest_Support.hxx>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace quarn::internal::test {
namespace {

using Decompressor = PRCRM_AtomicDecompressor;

// A field read least significant bit first.
BitWriter& Reversed(BitWriter& w, std::uint64_t value, int width)
{
  for (int i = 0; i < width; ++i) {
    w.Bits(i < 64 ? (value >> i) & 1u : 0u, 1);
  }
  return w;
}

struct Entry {
  std::uint64_t symbol;
  std::uint32_t length;
  std::uint64_t code; // as the table holds it; the data carries it most significant bit first
};

// The header of a Huffman block: table and output count; the caller appends the coded data.
BitWriter Block(int symbolWidth, int lengthWidth, const std::vector<Entry>& table, std::uint32_t outputCount)
{
  BitWriter w;
  Reversed(w, table.size(), symbolWidth + 1);
  Reversed(w, static_cast<std::uint64_t>(lengthWidth), 8);
  for (const Entry& e : table) {
    Reversed(w, e.symbol, symbolWidth);
    Reversed(w, e.length, lengthWidth);
    Reversed(w, e.code, static_cast<int>(e.length));
  }
  return Reversed(w, outputCount, 32);
}

std::uint8_t Reverse8(std::uint8_t b)
{
  std::uint8_t r = 0;
  for (int i = 0; i < 8; ++i) {
    r = static_cast<std::uint8_t>(r | (((b >> i) & 1u) << (7 - i)));
  }
  return r;
}

constexpr std::uint32_t kDropped = 0x77;

// A compressed array around `block`: the flag (unless the caller gives it), the count n of 32-bit
// words, the 4 n block bytes each with its bits reversed, and the UnsignedInteger that is dropped.
BitWriter& Compressed(BitWriter& w, const BitWriter& block, bool writeFlag = true)
{
  std::vector<std::uint8_t> bytes = block.Bytes();
  bytes.resize((bytes.size() + 3) / 4 * 4, 0);
  if (writeFlag) {
    w.Boolean(true);
  }
  w.Unsigned(static_cast<std::uint32_t>(bytes.size() / 4));
  for (const std::uint8_t b : bytes) {
    w.Bits(Reverse8(b), 8);
  }
  return w.Unsigned(kDropped);
}

std::string Chars(const Base_Vector<char>& values)
{
  return std::string(values.begin(), values.end());
}

TEST(CompressedArrays, UncompressedArraysReadTheirElementsAndNothingMore)
{
  {
    BitWriter w;
    w.Boolean(false).Unsigned(3).Character('A').Character('B').Character('C').Bits(0xFF, 8);
    StreamReader r(w);
    Base_Vector<char> values;
    Decompressor::ReadCompressedCharArray(r.view, values, 8);
    EXPECT_EQ(Chars(values), "ABC");
    EXPECT_EQ(r.Consumed(), w.BitCount() - 8);
  }
  {
    // The flag given by the caller is not read from the stream.
    BitWriter w;
    w.Unsigned(2).Character('x').Character('y');
    StreamReader r(w);
    Base_Vector<char> values;
    Decompressor::ReadCompressedCharArray(r.view, values, 8, false);
    EXPECT_EQ(Chars(values), "xy");
    EXPECT_EQ(r.Consumed(), w.BitCount());
  }
  {
    // Low byte first.
    BitWriter w;
    w.Boolean(false).Unsigned(2).Character(0x34).Character(0x12).Character(0xFE).Character(0xFF);
    StreamReader r(w);
    Base_Vector<std::int16_t> values;
    Decompressor::ReadCompressedShortArray(r.view, values, 16);
    EXPECT_EQ(values, (Base_Vector<std::int16_t>{0x1234, -2}));
    EXPECT_EQ(r.Consumed(), w.BitCount());
  }
}

TEST(CompressedArrays, CompressedArrayOfNoWordsKeepsTheOutputAndDropsOneValue)
{
  BitWriter w;
  w.Boolean(true).Unsigned(0).Unsigned(0x1234).Bits(0x5, 3);
  StreamReader r(w);
  Base_Vector<char> values{'k', 'e', 'p', 't'};
  Decompressor::ReadCompressedCharArray(r.view, values, 8);
  EXPECT_EQ(Chars(values), "kept");
  EXPECT_EQ(r.view.ReadBits(3), 0x5u);
}

TEST(CompressedArrays, HuffmanCodedBytesDecodeAgainstTheTableSortedByCode)
{
  // A: "0", B: "10", C: "11", given out of code order.
  BitWriter block = Block(8, 3, {{'C', 2, 3}, {'A', 1, 0}, {'B', 2, 2}}, 6);
  block.Bits(0, 1).Bits(2, 2).Bits(3, 2).Bits(0, 1).Bits(0, 1).Bits(2, 2);
  BitWriter w;
  Compressed(w, block).Bits(0x2D, 6);
  StreamReader r(w);
  Base_Vector<char> values{'o', 'l', 'd'};
  Decompressor::ReadCompressedCharArray(r.view, values, 8);
  EXPECT_EQ(Chars(values), "ABCAAB");
  EXPECT_EQ(r.view.ReadBits(6), 0x2Du) << "the dropped value must end the array";
}

TEST(CompressedArrays, FirstMatchInCodeOrderWinsWhereCodesOverlap)
{
  // Not a prefix code: "1" (code 1) and "11" (code 3). Sorted by code, "1" is tried first.
  BitWriter block = Block(8, 2, {{'Y', 2, 3}, {'X', 1, 1}}, 2);
  block.Bits(3, 2);
  StreamReader r(block);
  Base_Vector<char> values;
  PRCRM_HuffmanDecoder::DecodeBlock(r.view, 8, values);
  EXPECT_EQ(Chars(values), "XX");
}

TEST(CompressedArrays, OneSymbolAlphabetConsumesNoDataBits)
{
  const BitWriter block = Block(8, 4, {{7, 0, 0}}, 5);
  {
    StreamReader r(block);
    Base_Vector<char> values;
    PRCRM_HuffmanDecoder::DecodeBlock(r.view, 8, values);
    EXPECT_EQ(values, (Base_Vector<char>(5, 7)));
    EXPECT_EQ(r.Consumed(), block.BitCount());
  }
  {
    BitWriter w;
    Compressed(w, block).Bits(0x3, 2);
    StreamReader r(w);
    Base_Vector<std::int16_t> values;
    Decompressor::ReadCompressedShortArray(r.view, values, 8);
    EXPECT_EQ(values, (Base_Vector<std::int16_t>(5, 7)));
    EXPECT_EQ(r.view.ReadBits(2), 0x3u);
  }
}

TEST(CompressedArrays, UnmatchedCodeLeavesTheRestZeroAndTheViewInPlace)
{
  BitWriter block = Block(8, 1, {{'Z', 1, 1}}, 3);
  block.Bits(1, 1).Bits(0, 3);
  StreamReader r(block);
  Base_Vector<char> values{'a', 'b', 'c', 'd'};
  PRCRM_HuffmanDecoder::DecodeBlock(r.view, 8, values);
  EXPECT_EQ(values, (Base_Vector<char>{'Z', 0, 0}));
  EXPECT_EQ(r.Consumed(), block.BitCount() - 3);
}

TEST(CompressedArrays, SixteenBitSymbolsKeepTheirLowSixteenBits)
{
  BitWriter block = Block(20, 2, {{0x1234, 1, 0}, {0xABCDE, 1, 1}}, 3);
  block.Bits(0, 1).Bits(1, 1).Bits(0, 1);
  StreamReader r(block);
  Base_Vector<std::int16_t> values;
  PRCRM_HuffmanDecoder::DecodeBlock(r.view, 20, values);
  EXPECT_EQ(values, (Base_Vector<std::int16_t>{0x1234, static_cast<std::int16_t>(0xBCDE), 0x1234}));
}

// Reversed fields seen through a one-symbol block's symbol: its bits are taken least significant first.
TEST(CompressedArrays, ReversedFieldsPutTheFirstBitLowest)
{
  struct Case {
    int width;
    std::uint64_t bits; // as they stand in the stream, most significant first
    std::uint64_t symbol;
  };
  for (const Case& c : {Case{3, 0b100, 1}, Case{3, 0b001, 4}, Case{8, 0x80, 1}, Case{8, 0x01, 0x80}}) {
    BitWriter block;
    Reversed(block, 1, c.width + 1);
    Reversed(block, 0, 8);
    block.Bits(c.bits, c.width);
    Reversed(block, 1, 32);
    StreamReader r(block);
    Base_Vector<char> values;
    PRCRM_HuffmanDecoder::DecodeBlock(r.view, c.width, values);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(static_cast<std::uint8_t>(values[0]), c.symbol) << c.width << " bits " << c.bits;
  }
}

TEST(CompressedArrays, ReversedFieldWiderThan32BitsMustEndInZeros)
{
  const auto block = [](std::uint8_t lastEight) {
    BitWriter b;
    Reversed(b, 1, 41);
    Reversed(b, 0, 8);
    Reversed(b, 0x12345678u, 32).Bits(lastEight, 8);
    return Reversed(b, 1, 32);
  };
  {
    const BitWriter b = block(0);
    StreamReader r(b);
    Base_Vector<std::int16_t> values;
    PRCRM_HuffmanDecoder::DecodeBlock(r.view, 40, values);
    EXPECT_EQ(values, (Base_Vector<std::int16_t>{0x5678}));
  }
  for (const std::uint8_t lastEight : {std::uint8_t(0x01), std::uint8_t(0x80)}) {
    const BitWriter b = block(lastEight);
    StreamReader r(b);
    Base_Vector<std::int16_t> values;
    try {
      PRCRM_HuffmanDecoder::DecodeBlock(r.view, 40, values);
      FAIL() << "a 1 past the 32nd bit was accepted";
    } catch (const std::overflow_error& e) {
      EXPECT_STREQ(e.what(), "boost::dynamic_bitset::to_ulong overflow");
    }
  }
}

TEST(CompressedArrays, IntegerArrayReadsSignAndMagnitudeOfEachWidth)
{
  BitWriter w;
  w.Boolean(false).Unsigned(4).Character(0).Character(1).Character(3).Character(0xFF);
  w.Bits(0b111, 3).Bits(0x1, 1);
  StreamReader r(w);
  Base_Vector<std::int32_t> values;
  Decompressor::ReadCompressedIntegerArray(r.view, values);
  EXPECT_EQ(values, (Base_Vector<std::int32_t>{0, 0, -3, 0})); // widths 0, 1 and -1 read nothing
  EXPECT_EQ(r.view.ReadBits(1), 1u);
}

TEST(CompressedArrays, IndexArrayAccumulatesDeltaCodedWidthsAndValues)
{
  {
    // Widths 4, then 4 + 1 = 5; values 3, then -2 (sign 1, magnitude 2).
    BitWriter w;
    w.Boolean(false).Unsigned(2).Character(4).Character(1);
    w.Bits(0b0011, 4).Bits(0b10010, 5);
    StreamReader r(w);
    Base_Vector<std::int32_t> values;
    Decompressor::ReadCompressedIndicesArray(r.view, values);
    EXPECT_EQ(values, (Base_Vector<std::int32_t>{3, 1}));
    EXPECT_EQ(r.Consumed(), w.BitCount());
  }
  {
    // Widths wrap modulo 64: 3, then 3 + 0xFF (-1) = 2, then 2 + 63 = 1 (no bits); the flag given.
    BitWriter w;
    w.Unsigned(3).Character(3).Character(0xFF).Character(63);
    w.Bits(0b011, 3).Bits(0b11, 2);
    StreamReader r(w);
    Base_Vector<std::int32_t> values;
    Decompressor::ReadCompressedIndicesArray(r.view, values, false);
    EXPECT_EQ(values, (Base_Vector<std::int32_t>{3, 2, 2}));
    EXPECT_EQ(r.Consumed(), w.BitCount());
  }
  {
    // Huffman-coded widths; no widths at all leave the output as it was.
    BitWriter w;
    w.Boolean(false).Unsigned(0);
    StreamReader r(w);
    Base_Vector<std::int32_t> values{9, 9};
    Decompressor::ReadCompressedIndicesArray(r.view, values);
    EXPECT_EQ(values, (Base_Vector<std::int32_t>{9, 9}));
  }
  {
    BitWriter block = Block(6, 1, {{2, 1, 0}, {1, 1, 1}}, 3);
    block.Bits(0, 1).Bits(1, 1).Bits(1, 1); // widths 2, 3, 4
    BitWriter w;
    Compressed(w, block).Bits(0b01, 2).Bits(0b001, 3).Bits(0b1011, 4);
    StreamReader r(w);
    Base_Vector<std::int32_t> values;
    Decompressor::ReadCompressedIndicesArray(r.view, values);
    EXPECT_EQ(values, (Base_Vector<std::int32_t>{1, 2, -1}));
    EXPECT_EQ(r.Consumed(), w.BitCount());
  }
}

// Hostile counts and lengths end the read with PRCBase_Exception before anything is sized.
TEST(CompressedArrays, HostileCountsFailCleanly)
{
  const auto decodeChars = [](const BitWriter& block) {
    StreamReader r(block);
    Base_Vector<char> values;
    PRCRM_HuffmanDecoder::DecodeBlock(r.view, 8, values);
  };
  const auto readChars = [](const BitWriter& w) {
    StreamReader r(w);
    Base_Vector<char> values;
    Decompressor::ReadCompressedCharArray(r.view, values, 8);
  };
  const auto readIndices = [](const BitWriter& w) {
    StreamReader r(w);
    Base_Vector<std::int32_t> values;
    Decompressor::ReadCompressedIndicesArray(r.view, values);
  };
  const auto readIntegers = [](const BitWriter& w) {
    StreamReader r(w);
    Base_Vector<std::int32_t> values;
    Decompressor::ReadCompressedIntegerArray(r.view, values);
  };

  EXPECT_THROW(readChars(BitWriter().Boolean(false).Unsigned(0xFFFFFFFFu)), PRCBase_Exception);
  EXPECT_THROW(readChars(BitWriter().Boolean(true).Unsigned(0x40000000u).Bits(0, 64)), PRCBase_Exception);
  {
    StreamReader r(BitWriter().Boolean(false).Unsigned(0x80000000u).Bits(0, 64));
    Base_Vector<std::int16_t> values;
    EXPECT_THROW(Decompressor::ReadCompressedShortArray(r.view, values, 16), PRCBase_Exception);
  }
  {
    // 511 symbols announced, room for a few.
    BitWriter block;
    Reversed(block, 511, 9);
    Reversed(block, 8, 8).Bits(0, 64);
    EXPECT_THROW(decodeChars(block), PRCBase_Exception);
  }
  {
    BitWriter block;
    Reversed(block, 1, 9);
    Reversed(block, 8, 8);
    Reversed(block, 'a', 8);
    Reversed(block, 65, 8).Bits(0, 64).Bits(0, 64);
    EXPECT_THROW(decodeChars(block), PRCBase_Exception) << "code length above 64";
  }
  {
    // A length field as wide as 255 bits in a block that has fewer.
    BitWriter block;
    Reversed(block, 1, 9);
    Reversed(block, 255, 8);
    Reversed(block, 'a', 8).Bits(0, 40);
    EXPECT_THROW(decodeChars(block), PRCBase_Exception);
  }
  {
    // Codes of at least 2 bits cannot give 4 billion elements from 64 data bits.
    BitWriter block = Block(8, 2, {{'a', 2, 1}, {'b', 2, 2}}, 0xFFFFFFFFu);
    block.Bits(0, 64);
    EXPECT_THROW(decodeChars(block), PRCBase_Exception);
    BitWriter fits = Block(8, 2, {{'a', 2, 1}, {'b', 2, 2}}, 32);
    fits.Bits(0x5555555555555555ull, 64);
    EXPECT_NO_THROW(decodeChars(fits));
  }
  {
    // A zero-length code needs no data, so its output is bounded by a fixed limit instead.
    EXPECT_THROW(decodeChars(Block(8, 1, {{'a', 0, 0}}, 0xFFFFFFFFu)), PRCBase_Exception);
    const auto limit = static_cast<std::uint32_t>(PRCRM_HuffmanDecoder::MaxOutputWithoutData);
    EXPECT_THROW(decodeChars(Block(8, 1, {{'a', 0, 0}}, limit + 1)), PRCBase_Exception);
    EXPECT_THROW(decodeChars(Block(8, 1, {}, 0xFFFFFFFFu)), PRCBase_Exception) << "empty table";
    StreamReader r(Block(8, 1, {{'a', 0, 0}}, 100000));
    Base_Vector<char> values;
    PRCRM_HuffmanDecoder::DecodeBlock(r.view, 8, values);
    EXPECT_EQ(values, Base_Vector<char>(100000, 'a'));
  }
  {
    // Widths whose values cannot all be in the stream: refused before the output is sized.
    BitWriter w;
    Compressed(w, Block(6, 1, {{40, 0, 0}}, 1000000)).Bits(0, 64);
    EXPECT_THROW(readIntegers(w), PRCBase_Exception);
    BitWriter indices;
    Compressed(indices, Block(6, 1, {{40, 0, 0}}, 1000000)).Bits(0, 64);
    EXPECT_THROW(readIndices(indices), PRCBase_Exception);
  }
}

} // namespace
} // namespace quarn::internal::test
