/*
 * Builds bit streams by hand and checks what the array reader and the Huffman decoder make of
 * them. A test writes a table and its coded data into a BitWriter, wraps the block as a compressed
 * array where the outer layer matters, then reads it through a StreamReader and compares both the
 * values and the number of bits consumed. Extra bits placed after an array show that reading
 * stopped at the right place. Two table-driven tests run the same bits under the lenient and the
 * strict rules, and the others cover single formats and refused input.
 */
#include <PRCBase_Exception.hxx>
#include <PRCRM_AtomicDecompressor.hxx>
#include <PRCRM_HuffmanDecoder.hxx>
#include <PRCTest_Support.hxx>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quarn::internal::test {
namespace {

using Decompressor = PRCRM_AtomicDecompressor;

// A field read least significant bit first.
BitWriter& Reversed(BitWriter& w, std::uint64_t value, int width)
{
  // The first bit written is the value's lowest: 6 in a width of 3 goes out as 0, 1, 1. Shifting a
  // 64-bit value by 64 or more is undefined, so places past that are written as zeros.
  for (int i = 0; i < width; ++i) {
    w.Bits(i < 64 ? (value >> i) & 1u : 0u, 1);
  }
  return w;
}

// A length of 0 is legal in these tests: the entry then has no code bits, and its symbol is
// decoded without reading data.
struct Entry {
  std::uint64_t symbol;
  std::uint32_t length;
  std::uint64_t code; // as the table holds it; the data carries it most significant bit first
};

// The header of a Huffman block: table and output count; the caller appends the coded data.
BitWriter Block(int symbolWidth, int lengthWidth, const std::vector<Entry>& table, std::uint32_t outputCount)
{
  // Writes the fields in the order the decoder reads them: entry count, width of the length field,
  // the entries, output count. With symbols of 2 bits, lengths of 1 bit and two entries of length
  // 1, that is 3 + 8 + 2 * 4 + 32 = 51 bits.
  BitWriter w;
  // The count field is one bit wider than a symbol, because a full alphabet needs it: 256 symbols
  // of 8 bits do not fit in 8 bits but fit in 9.
  Reversed(w, table.size(), symbolWidth + 1);
  Reversed(w, static_cast<std::uint64_t>(lengthWidth), 8);
  for (const Entry& e : table) {
    Reversed(w, e.symbol, symbolWidth);
    Reversed(w, e.length, lengthWidth);
    // Lowest bit first here, while callers append coded data with Bits, highest bit first. Code 2
    // of length 2 therefore stands as 0, 1 in the table and as 1, 0 in the data.
    Reversed(w, e.code, static_cast<int>(e.length));
  }
  // Reversed returns a reference to the local writer; the return type is a value, so the caller
  // gets its own copy to append to.
  return Reversed(w, outputCount, 32);
}

// Moves bit i to place 7 - i, so 0x01 becomes 0x80 and 0x13 becomes 0xC8. Applying it twice gives
// the byte back.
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
// words, the 4 n block bytes each with its bits reversed, and the UnsignedInteger after them: for the
// interface a value it drops, for the tessellation the count of meaningful bits in the last word
// (`lastBits`; negative: the block's own count, less -1 - lastBits).
BitWriter& Compressed(BitWriter& w, const BitWriter& block, bool writeFlag = true,
                      std::optional<std::int64_t> lastBits = std::nullopt)
{
  std::vector<std::uint8_t> bytes = block.Bytes();
  // Rounds up to whole 32-bit words with zero bytes: a block of 54 bits fills 7 bytes, becomes 8
  // and is announced as 2 words.
  bytes.resize((bytes.size() + 3) / 4 * 4, 0);
  if (writeFlag) {
    w.Boolean(true);
  }
  const auto words = static_cast<std::uint32_t>(bytes.size() / 4);
  w.Unsigned(words);
  for (const std::uint8_t b : bytes) {
    w.Bits(Reverse8(b), 8);
  }
  if (!lastBits) {
    return w.Unsigned(kDropped);
  }
  // The bits of the block that fall in its last word: 54 bits in 2 words give 54 - 32 = 22.
  const auto own = static_cast<std::int64_t>(block.BitCount()) - 32 * (static_cast<std::int64_t>(words) - 1);
  // For that block -1 writes 22, the true count, and -2 writes 21, one too few. Zero or a positive
  // value is written as given, so a test can store an impossible count such as 33.
  return w.Unsigned(static_cast<std::uint32_t>(*lastBits < 0 ? own + 1 + *lastBits : *lastBits));
}

// The stricter of the two array rule sets; a default-constructed PRCRM_ArrayRules gives the
// interface's in the comparison test.
constexpr PRCRM_ArrayRules Tessellation{PRCRM_ArrayRules::Tessellation, "test"};

std::string Chars(const Base_Vector<char>& values)
{
  // Built from a range, not from a C string, so zero bytes inside the decoded values are kept and
  // compared.
  return std::string(values.begin(), values.end());
}

TEST(CompressedArrays, UncompressedArraysReadTheirElementsAndNothingMore)
{
  {
    BitWriter w;
    // The last eight ones belong to no element. The array itself takes 1 flag bit, 10 for the
    // count and 24 for the characters, which is why the check below subtracts 8.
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
    // Bytes 0x34, 0x12 join to 0x1234, and 0xFE, 0xFF to 0xFFFE, which is -2 as a signed 16-bit
    // value.
    EXPECT_EQ(values, (Base_Vector<std::int16_t>{0x1234, -2}));
    EXPECT_EQ(r.Consumed(), w.BitCount());
  }
}

TEST(CompressedArrays, CompressedArrayOfNoWordsKeepsTheOutputAndDropsOneValue)
{
  BitWriter w;
  // Flag, a word count of 0, the value to be dropped, then three marker bits. Reading the marker
  // intact shows that exactly one value was skipped although there was no block.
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
  // The codes 0, 10, 11, 0, 0, 10 spell A B C A A B in 9 bits.
  block.Bits(0, 1).Bits(2, 2).Bits(3, 2).Bits(0, 1).Bits(0, 1).Bits(2, 2);
  BitWriter w;
  // The six bits 101101 follow the dropped value; if the reader stopped short or went too far, the
  // read at the end of this test would not return them.
  Compressed(w, block).Bits(0x2D, 6);
  StreamReader r(w);
  // Old contents show that decoding replaces the output instead of appending to it.
  Base_Vector<char> values{'o', 'l', 'd'};
  Decompressor::ReadCompressedCharArray(r.view, values, 8);
  EXPECT_EQ(Chars(values), "ABCAAB");
  EXPECT_EQ(r.view.ReadBits(6), 0x2Du) << "the dropped value must end the array";
}

TEST(CompressedArrays, FirstMatchInCodeOrderWinsWhereCodesOverlap)
{
  // Not a prefix code: "1" (code 1) and "11" (code 3). Sorted by code, "1" is tried first.
  BitWriter block = Block(8, 2, {{'Y', 2, 3}, {'X', 1, 1}}, 2);
  // The data is 1, 1. Trying code 1 first matches X twice; trying the longer code first would give
  // Y and leave nothing for the second value.
  block.Bits(3, 2);
  // DecodeBlock gets the bare block, without flag, word count or byte reversal, so no Compressed
  // wrapper is used.
  StreamReader r(block);
  Base_Vector<char> values;
  PRCRM_HuffmanDecoder::DecodeBlock(r.view, 8, values);
  EXPECT_EQ(Chars(values), "XX");
}

TEST(CompressedArrays, OneSymbolAlphabetConsumesNoDataBits)
{
  // The single entry has length 0, so the block ends right after its output count and the five
  // values cost no bits.
  const BitWriter block = Block(8, 4, {{7, 0, 0}}, 5);
  {
    StreamReader r(block);
    Base_Vector<char> values;
    PRCRM_HuffmanDecoder::DecodeBlock(r.view, 8, values);
    // The parentheses matter: this is five elements of value 7, whereas braces would make the two
    // elements 5 and 7.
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
    // Here the block sits inside a padded array, so the next bits come after the padding and the
    // dropped value, not directly after the block.
    EXPECT_EQ(r.view.ReadBits(2), 0x3u);
  }
}

TEST(CompressedArrays, UnmatchedCodeLeavesTheRestZeroAndTheViewInPlace)
{
  BitWriter block = Block(8, 1, {{'Z', 1, 1}}, 3);
  // The first 1 decodes to Z. The next bit is 0, which no code starts with, so decoding ends there
  // with three bits unread.
  block.Bits(1, 1).Bits(0, 3);
  StreamReader r(block);
  Base_Vector<char> values{'a', 'b', 'c', 'd'};
  PRCRM_HuffmanDecoder::DecodeBlock(r.view, 8, values);
  // The output has the announced three elements, not the four it held before, and the two
  // undecoded ones are zero rather than old letters.
  EXPECT_EQ(values, (Base_Vector<char>{'Z', 0, 0}));
  EXPECT_EQ(r.Consumed(), block.BitCount() - 3);
}

TEST(CompressedArrays, SixteenBitSymbolsKeepTheirLowSixteenBits)
{
  // A 20-bit symbol does not fit the 16-bit output: 0xABCDE loses its top four bits and is stored
  // as 0xBCDE, a negative number.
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
  // With a width of 3, the stream bits 1 0 0 give 1 because the first bit counts lowest, and 0 0 1
  // give 4.
  for (const Case& c : {Case{3, 0b100, 1}, Case{3, 0b001, 4}, Case{8, 0x80, 1}, Case{8, 0x01, 0x80}}) {
    BitWriter block;
    // The block is written field by field because Block would reverse the symbol, and the symbol's
    // stream order is what is tested. A length width of 0 leaves the entry with its symbol alone.
    Reversed(block, 1, c.width + 1);
    Reversed(block, 0, 8);
    block.Bits(c.bits, c.width);
    Reversed(block, 1, 32);
    StreamReader r(block);
    Base_Vector<char> values;
    PRCRM_HuffmanDecoder::DecodeBlock(r.view, c.width, values);
    ASSERT_EQ(values.size(), 1u);
    // The cast keeps 0x80 positive; as a signed char it would be negative and differ from the
    // expected symbol.
    EXPECT_EQ(static_cast<std::uint8_t>(values[0]), c.symbol) << c.width << " bits " << c.bits;
  }
}

TEST(CompressedArrays, ReversedFieldWiderThan32BitsMustEndInZeros)
{
  const auto block = [](std::uint8_t lastEight) {
    BitWriter b;
    // 41 is the count field for symbols of 40 bits. The symbol is then written in two parts, 32
    // chosen bits and the eight that must be zero.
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
    // The value 0x12345678 is accepted since its upper eight bits are zero, and the 16-bit output
    // keeps 0x5678.
    EXPECT_EQ(values, (Base_Vector<std::int16_t>{0x5678}));
  }
  // In a field read lowest bit first, 0x80 sets bit 32, the first one out of range, and 0x01 sets
  // bit 39, the last of the field. Both ends must be refused.
  for (const std::uint8_t lastEight : {std::uint8_t(0x01), std::uint8_t(0x80)}) {
    const BitWriter b = block(lastEight);
    StreamReader r(b);
    Base_Vector<std::int16_t> values;
    // Caught by hand because the message is checked as well as the type. It is a
    // std::overflow_error here, unlike the PRCBase_Exception expected elsewhere in these tests.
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
  // Only the width 3 reads anything: sign 1 and magnitude 3 give -3. The single 1 after it is the
  // marker read at the end.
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
    // 0011 is +3 and 10010 is -2; the values add up as they go, so the output is 3, then 3 - 2 =
    // 1.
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
    // 011 is +3 and 11 is -1. The third width is 1 and reads nothing, so its difference is 0 and
    // the last value repeats: 3, 2, 2.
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
    // The coded symbols are the width differences 2, 1, 1, whose running sums are the widths 2, 3,
    // 4.
    BitWriter block = Block(6, 1, {{2, 1, 0}, {1, 1, 1}}, 3);
    block.Bits(0, 1).Bits(1, 1).Bits(1, 1); // widths 2, 3, 4
    BitWriter w;
    // The values themselves are not Huffman-coded and follow the array of widths: +1, +1 and -3,
    // with running sums 1, 2 and -1.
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
  // Each of these helpers makes its own reader and discards the output, so the checks below see
  // only whether the call throws.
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
  // 0x40000000 words of 4 bytes are 2^32 bytes, which would wrap to 0 in 32-bit arithmetic; a size
  // check must therefore use wider numbers.
  EXPECT_THROW(readChars(BitWriter().Boolean(true).Unsigned(0x40000000u).Bits(0, 64)), PRCBase_Exception);
  {
    // The same trap for 16-bit elements: 0x80000000 times 2 bytes is 2^32.
    StreamReader r(BitWriter().Boolean(false).Unsigned(0x80000000u).Bits(0, 64));
    Base_Vector<std::int16_t> values;
    EXPECT_THROW(Decompressor::ReadCompressedShortArray(r.view, values, 16), PRCBase_Exception);
  }
  {
    // 511 symbols announced, room for a few.
    BitWriter block;
    Reversed(block, 511, 9);
    // Each entry needs at least 8 bits of symbol and 8 of length, so the 64 bits that follow hold
    // four entries at most.
    Reversed(block, 8, 8).Bits(0, 64);
    EXPECT_THROW(decodeChars(block), PRCBase_Exception);
  }
  {
    BitWriter block;
    Reversed(block, 1, 9);
    Reversed(block, 8, 8);
    Reversed(block, 'a', 8);
    // Enough bits follow for a 65-bit code and the output count, so it is the length itself that
    // must be refused, not a lack of data.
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
    // The exact limit must still pass: 64 bits at 2 bits a code give 32 values, here the code 01
    // repeated, which is 32 times 'a'.
    BitWriter fits = Block(8, 2, {{'a', 2, 1}, {'b', 2, 2}}, 32);
    fits.Bits(0x5555555555555555ull, 64);
    EXPECT_NO_THROW(decodeChars(fits));
  }
  {
    // A zero-length code needs no data, so its output is bounded by a fixed limit instead.
    EXPECT_THROW(decodeChars(Block(8, 1, {{'a', 0, 0}}, 0xFFFFFFFFu)), PRCBase_Exception);
    const auto limit = static_cast<std::uint32_t>(PRCRM_HuffmanDecoder::MaxOutputWithoutData);
    // One past the limit is the smallest count that must fail; the 100000 values further down show
    // that a large but allowed count still decodes.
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
    // A million widths from a table entry that costs no data bits: each width is 40, so the values
    // would need 40 million bits where 64 follow.
    Compressed(w, Block(6, 1, {{40, 0, 0}}, 1000000)).Bits(0, 64);
    EXPECT_THROW(readIntegers(w), PRCBase_Exception);
    BitWriter indices;
    // For indices the 40s are differences, so the widths run 40, 80 modulo 64 = 16, then 56. The
    // first three already ask for more than the 64 bits present.
    Compressed(indices, Block(6, 1, {{40, 0, 0}}, 1000000)).Bits(0, 64);
    EXPECT_THROW(readIndices(indices), PRCBase_Exception);
  }
}

// The one Huffman decoder, with the compressed arrays' lenient rules and the tessellation's strict ones:
// where the rules part, each gives its own result. Every case runs twice, the second time with an extra
// entry whose 20-bit code the data never holds, so that the per-length search decodes what the one-step
// lookup decoded the first time.
TEST(CompressedArrays, HuffmanBlocksUnderEitherRules)
{
  // Cases below go past these bounds with a 20-bit symbol, a 40-bit code and 1001 values that use
  // no data; each must fail under these rules and decode under the lenient ones.
  const PRCRM_HuffmanRules strict{"test", nullptr, 16, 32, 32, 1000, true};
  struct Outcome {
    std::string values;
    int consumed; // data bits after the table and the output count; -1: fails
  };
  struct Case {
    const char* name;
    int symbolWidth;
    std::vector<Entry> table;
    std::uint32_t outputCount;
    std::vector<std::pair<std::uint64_t, int>> data;
    Outcome lenient, strict;
    int cutTableAt = -1; // the block's data ends there, inside the table
  };
  const std::string none;
  // Where both succeed, consumption can still differ. With code 0 for both L (2 bits) and S (1
  // bit), data 0000 gives LL from 4 bits or SS from 2. With 'z' of length 0, data 01 gives
  // leniently 'a' for the 0, then 'z' twice as the 1 matches nothing else; strictly the empty code
  // comes first and no bit is read.
  const Case cases[] = {
      {"prefix code",
       8,
       {{'C', 2, 3}, {'A', 1, 0}, {'B', 2, 2}},
       6,
       {{0, 1}, {2, 2}, {3, 2}, {0, 1}, {0, 1}, {2, 2}},
       {"ABCAAB", 9},
       {"ABCAAB", 9}},
      {"codes of zeros that overlap: first in code order, or shortest",
       8,
       {{'L', 2, 0}, {'S', 1, 0}},
       2,
       {{0, 4}},
       {"LL", 4},
       {"SS", 2}},
      {"a code of no bits among others", 8, {{'a', 1, 0}, {'z', 0, 0}}, 3, {{0b01, 2}}, {"azz", 1}, {"zzz", 0}},
      {"one symbol, no data bits", 8, {{7, 0, 0}}, 5, {}, {std::string(5, 7), 0}, {std::string(5, 7), 0}},
      {"data matching no code", 8, {{'Z', 1, 1}}, 3, {{0b1000, 4}}, {std::string("Z\0\0", 3), 1}, {none, -1}},
      {"no table", 8, {}, 3, {}, {std::string(3, 0), 0}, {none, -1}},
      {"no values", 8, {{'a', 1, 0}}, 0, {}, {"", 0}, {"", 0}},
      {"data ending inside a code", 8, {{'a', 1, 0}, {'b', 3, 6}}, 2, {{0b011, 3}}, {none, -1}, {none, -1}},
      {"symbols wider than 16 bits",
       20,
       {{0x12345, 1, 0}, {0xABCDE, 1, 1}},
       2,
       {{0b01, 2}},
       {"\x45\xDE", 2},
       {none, -1}},
      {"a code longer than 32 bits", 8, {{'x', 40, 5}}, 1, {{5, 40}}, {"x", 40}, {none, -1}},
      {"more values than the data can code", 8, {{'a', 2, 1}, {'b', 2, 2}}, 100, {{0xFF, 8}}, {none, -1}, {none, -1}},
      {"values without data beyond the strict bound",
       8,
       {{'a', 0, 0}},
       1001,
       {},
       {std::string(1001, 'a'), 0},
       {none, -1}},
      {"the block ending inside its table", 8, {{'C', 2, 3}, {'A', 1, 0}}, 1, {}, {none, -1}, {none, -1}, 30},
  };
  for (const Case& c : cases) {
    for (const bool padded : {false, true}) {
      // An extra entry would turn the empty table into a filled one and so test something else.
      // The block cut inside its table never reaches the data search, so a second run would add
      // nothing.
      if (padded && (c.table.empty() || c.cutTableAt >= 0)) {
        continue;
      }
      std::vector<Entry> table = c.table;
      if (padded) {
        // Twenty ones is the largest code in these tables, so in code order it comes last and does
        // not get in front of a real entry.
        table.push_back({'p', 20, 0xFFFFF});
      }
      // Kept apart from the block because the expected consumption counts from the end of the
      // header. Length fields of 6 bits hold the longest code used, 40.
      const BitWriter header = Block(c.symbolWidth, 6, table, c.outputCount);
      BitWriter block = header;
      std::uint64_t dataBits = 0;
      for (auto [value, count] : c.data) {
        block.Bits(value, count);
        dataBits += static_cast<std::uint64_t>(count);
      }
      for (const bool isStrict : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + (isStrict ? ", strict" : ", lenient") +
                     (padded ? ", per-length search" : ""));
        const Outcome& want = isStrict ? c.strict : c.lenient;
        StreamReader r(block);
        // The data must end at the last bit written, not at the end of its byte. In the case with
        // data 011, the codes read 'a' and then 11, the start of 110; a zero of padding would
        // complete it to 'b'.
        r.view.EndDataAt(c.cutTableAt >= 0 ? static_cast<std::uint64_t>(c.cutTableAt) : block.BitCount());
        Base_Vector<char> values{'o', 'l', 'd'};
        const auto decode = [&] {
          PRCRM_HuffmanDecoder::DecodeBlock(r.view, c.symbolWidth, isStrict ? strict : PRCRM_HuffmanDecoder::ArrayRules,
                                            values);
        };
        if (want.consumed < 0) {
          EXPECT_THROW(decode(), PRCBase_Exception);
          continue;
        }
        decode();
        EXPECT_EQ(Chars(values), want.values);
        EXPECT_EQ(r.Consumed(), header.BitCount() + static_cast<std::uint64_t>(want.consumed));
        // Guards the table of cases as well: no expected outcome may claim more bits than its data
        // holds.
        EXPECT_LE(static_cast<std::uint64_t>(want.consumed), dataBits);
      }
    }
  }
}

// The one reader of compressed arrays, with the interface's rules and the tessellation's: the same bits,
// and where the rules part, each its own values and length. The output starts as {9, 9}.
TEST(CompressedArrays, ArraysUnderEitherRules)
{
  // Selects the reader, and with it how the leading flag is handled when the case is run.
  enum Kind { Bytes, Integers, Indices };
  struct Outcome {
    std::vector<std::int32_t> values;
    int consumed; // -1: fails
  };
  struct Case {
    const char* name;
    Kind kind;
    int symbolWidth;
    std::function<void(BitWriter&)> write;
    Outcome interface, tessellation;
  };
  // A small block: symbols 0 ("0") and 3 ("1"), values 0, 3, 3 in 54 bits.
  const BitWriter worked = [] {
    BitWriter b = Block(2, 1, {{0, 1, 0}, {3, 1, 1}}, 3);
    // The data 0, 1, 1 decodes to 0, 3, 3 and brings the header's 51 bits to 54. That takes two
    // words with 22 bits in the last, the count the tessellation rules check.
    return b.Bits(0b011, 3);
  }();
  const Case cases[] = {
      {"plain bytes",
       Bytes,
       8,
       [](BitWriter& w) { w.Boolean(false).Unsigned(3).Character('A').Character('B').Character('C').Bits(0xFF, 8); },
       {{'A', 'B', 'C'}, 35},
       {{'A', 'B', 'C'}, 35}},
      {"width differences 2 0 0 0 0, values 0 0 +1 0 0",
       Indices,
       6,
       [](BitWriter& w) {
         // All widths are 2, so the ten bits split into 00 00 01 00 00 and only the third
         // difference is +1. Flag 1, count 10, widths 40 and values 10 make 61 bits.
         w.Boolean(false).Unsigned(5).Character(2).Character(0).Character(0).Character(0).Character(0).Bits(
             0b0000010000, 10);
       },
       {{0, 0, 1, 1, 1}, 61},
       {{0, 0, 1, 1, 1}, 61}},
      {"that block as a writer stores it, byte for byte",
       Bytes,
       2,
       [](BitWriter& w) {
         // Of these 88 bits the array uses 85: 1 for the flag, 10 for the word count 2, 64 for the
         // block and 10 for the closing 22.
         for (std::uint8_t b : {0xc0, 0x81, 0x54, 0x03, 0xe0, 0x00, 0x00, 0x06, 0x00, 0x11, 0x60}) {
           w.Character(b);
         }
       },
       {{0, 3, 3}, 85},
       {{0, 3, 3}, 85}},
      {"a block and its count of meaningful bits",
       Bytes,
       2,
       [&](BitWriter& w) { Compressed(w, worked, true, -1); },
       {{0, 3, 3}, 85},
       {{0, 3, 3}, 85}},
      {"a block whose last word is one bit short of its data",
       Bytes,
       2,
       [&](BitWriter& w) { Compressed(w, worked, true, -2); },
       {{0, 3, 3}, 85},
       {{}, -1}},
      {"a block with more than 32 bits in its last word",
       Bytes,
       2,
       [&](BitWriter& w) { Compressed(w, worked, true, 33); },
       {{0, 3, 3}, 85},
       {{}, -1}},
      {"a compressed array of no words",
       Bytes,
       8,
       [](BitWriter& w) { w.Boolean(true).Unsigned(0).Unsigned(0x1234); },
       {{9, 9}, 21},
       {{}, 2}},
      {"integer widths 0, 1 and 3",
       Integers,
       6,
       [](BitWriter& w) {
         // The rules part at width 1. The interface reads nothing for it, so width 3 takes 101,
         // which is -1. The tessellation reads one bit, so width 3 takes 011, which is +3, and the
         // array ends one bit later.
         w.Boolean(false).Unsigned(3).Character(0).Character(1).Character(3).Bits(0b1011, 4).Bits(0, 8);
       },
       {{0, 0, -1}, 38},
       {{0, 0, 3}, 39}},
      {"an integer width above 32",
       Integers,
       6,
       [](BitWriter& w) { w.Boolean(false).Unsigned(1).Character(40).Bits(0, 1).Bits(5, 39); },
       {{5}, 59},
       {{}, -1}},
      {"a first width difference of 0xFF",
       Indices,
       6,
       [](BitWriter& w) { w.Boolean(false).Unsigned(2).Character(0xFF).Character(3).Bits(0b01, 2).Bits(0, 8); },
       {{0, 1}, 29},
       {{}, -1}},
      {"widths wrap modulo 64: 5, then 5 + 63",
       Indices,
       6,
       [](BitWriter& w) { w.Boolean(false).Unsigned(2).Character(5).Character(63).Bits(0b00111, 5).Bits(0b1011, 4); },
       {{7, 4}, 36},
       {{7, 4}, 36}},
      {"no width differences", Indices, 6, [](BitWriter& w) { w.Boolean(false).Unsigned(0); }, {{9, 9}, 2}, {{}, 2}},
      {"values wider than the data",
       Integers,
       6,
       [](BitWriter& w) { w.Boolean(false).Unsigned(3).Character(32).Character(32).Character(32).Bits(0, 40); },
       {{}, -1},
       {{}, -1}},
  };
  for (const Case& c : cases) {
    BitWriter w;
    c.write(w);
    for (const bool tessellation : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (tessellation ? ", tessellation" : ", interface"));
      const PRCRM_ArrayRules rules = tessellation ? Tessellation : PRCRM_ArrayRules{};
      const Outcome& want = tessellation ? c.tessellation : c.interface;
      StreamReader r(w);
      // Every kind is copied into 32-bit integers, so one comparison serves byte, integer and
      // index outputs.
      std::vector<std::int32_t> got;
      const auto read = [&] {
        // The integer reader takes the flag from the stream itself. For the other two kinds the
        // flag is read first and passed in, so reading it here too would shift everything by one
        // bit.
        if (c.kind == Integers) {
          Base_Vector<std::int32_t> values{9, 9};
          PRCRM_AtomicDecompressor::ReadCompressedIntegerArray(r.view, values, rules);
          got.assign(values.begin(), values.end());
          return;
        }
        const bool compressed = r.view.ReadBits(1) != 0;
        if (c.kind == Indices) {
          Base_Vector<std::int32_t> values{9, 9};
          PRCRM_AtomicDecompressor::ReadCompressedIndicesArray(r.view, values, compressed, rules);
          got.assign(values.begin(), values.end());
          return;
        }
        // Starts as {9, 9} like the others, so the result tells an output left alone (9, 9) from
        // one that was emptied.
        Base_Vector<std::uint8_t> values{9, 9};
        PRCRM_AtomicDecompressor::ReadCompressedCharArray(r.view, values, c.symbolWidth, compressed, rules);
        got.assign(values.begin(), values.end());
      };
      if (want.consumed < 0) {
        EXPECT_THROW(read(), PRCBase_Exception);
        continue;
      }
      read();
      EXPECT_EQ(got, want.values);
      // The count includes the flag bit, whichever code read it, so the expected lengths are
      // comparable between kinds.
      EXPECT_EQ(r.Consumed(), static_cast<std::uint64_t>(want.consumed));
    }
  }
}

// Hostile tessellation arrays end the read with PRCBase_Exception before anything is sized.
TEST(CompressedArrays, HostileTessellationArraysAreRefusedBeforeAnythingIsSized)
{
  struct Case {
    const char* name;
    std::function<void(BitWriter&)> write;
    std::function<void(PRCRM_BitView&)> read;
  };
  // Symbols are 2 bits wide here, which the hand-packed blocks below rely on for their field
  // positions.
  const auto chars = [](PRCRM_BitView& v) {
    Base_Vector<std::uint8_t> out;
    const bool compressed = v.ReadBits(1) != 0;
    PRCRM_AtomicDecompressor::ReadCompressedCharArray(v, out, 2, compressed, Tessellation);
  };
  // A compressed array of two words holding `block` (its bits low first), `used` of them meaningful.
  const auto twoWords = [](BitWriter& w, std::uint64_t block, std::uint32_t used) {
    // Writes the block's lowest byte first, each byte highest bit first, the form in which
    // Compressed stores its reversed bytes. The closing value is the count for the second word: 49
    // used bits are stored as 17. `used` must be at least 32, or the subtraction wraps.
    w.Boolean(true).Unsigned(2);
    for (int byte = 0; byte < 8; ++byte) {
      w.Character(static_cast<std::uint8_t>(block >> (8 * byte)));
    }
    w.Unsigned(used - 32);
  };
  // With S=1 and W=1 the fields start at bit 0 (entry count), 3 (length width), 11 (symbol), 13
  // (length), 14 (code) and 15 (output count), and the data at 47. Two data bits make the 49 used.
  const Case cases[] = {
      {"plain count past the data", [](BitWriter& w) { w.Boolean(false).Unsigned(1000000); }, chars},
      {"Huffman words past the data", [](BitWriter& w) { w.Boolean(true).Unsigned(1000000); }, chars},
      {"Huffman last word above 32 bits", [](BitWriter& w) { w.Boolean(true).Unsigned(1).Bits(0, 32).Unsigned(33); },
       chars},
      {"Huffman data matching no code",
       // S=1 (3 bits), W=1 (8), entry: symbol 00, length 1, code 1; m=2 (32), data 0 0.
       [&](BitWriter& w) { twoWords(w, 1ull | (1ull << 3) | (1ull << 13) | (1ull << 14) | (2ull << 15), 49); }, chars},
      {"Huffman output count beyond the block",
       [&](BitWriter& w) { twoWords(w, 1ull | (1ull << 3) | (1ull << 13) | (1ull << 14) | (40ull << 15), 49); }, chars},
      {"one-symbol block claiming 2^26 values",
       // S=1, W=0, entry (symbol 0, length 0), m=2^26: values that take no bits, far more than any mesh.
       [&](BitWriter& w) {
         // With a length width of 0 the entry is its symbol alone, so the output count starts at
         // bit 13 and ends at 13 + 32 = 45, the number of used bits.
         twoWords(w, 1ull | (std::uint64_t(1) << 26 << 13), 45);
         w.Bits(0, 32);
       },
       chars},
      {"values wider than the data",
       [](BitWriter& w) { w.Boolean(false).Unsigned(3).Character(32).Character(32).Character(32).Bits(0, 40); },
       [](PRCRM_BitView& v) {
         Base_Vector<std::int32_t> out;
         PRCRM_AtomicDecompressor::ReadCompressedIntegerArray(v, out, Tessellation);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitWriter w;
    c.write(w);
    StreamReader r(w);
    // Reading happens inside the check while writing stays outside it, so an exception from
    // building the stream cannot pass for the expected refusal.
    EXPECT_THROW(c.read(r.view), PRCBase_Exception);
  }
}

} // namespace
} // namespace quarn::internal::test
