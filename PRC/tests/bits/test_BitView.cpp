/*
 * Checks the bit reader against byte arrays whose bits are worked out by hand, and against a plain
 * bit-by-bit decoding of random bytes. The tests build a view over a local vector, mostly through
 * one helper that can mark trailing bytes as padding, then compare the values read and the
 * position left behind. Reading moves the view, so the order of the expectations within a test
 * matters. Printed output is compared by swapping the buffer of std::cout for the length of a
 * call.
 */
#include <PRCBase_Exception.hxx>
#include <PRCRM_BitView.hxx>

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

namespace quarn::internal::test {
namespace {

PRCRM_BitView ViewOf(const std::vector<std::uint8_t>& bytes, std::size_t padding = 0)
{
  // The size passed includes the padding, which the view takes off its data: six bytes with
  // padding 4 leave 16 readable bits.
  return PRCRM_BitView(Base_ByteView(bytes.data(), bytes.size()), false, padding);
}

std::string CaptureStdout(const std::function<void()>& f)
{
  std::stringstream captured;
  std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
  f();
  // The old buffer must go back before `captured` is destroyed, or std::cout would keep a pointer
  // to a dead buffer.
  std::cout.rdbuf(old);
  return captured.str();
}

TEST(BitView, ReadsMostSignificantBitFirstAcrossBytes)
{
  const std::vector<std::uint8_t> bytes = {0xB5, 0x3C};
  PRCRM_BitView view = ViewOf(bytes);
  EXPECT_EQ(view.ReadBits(3), 5u);
  // Takes the last five bits of 0xB5 (10101) and the first four of 0x3C (0011): 101010011 is 339.
  EXPECT_EQ(view.ReadBits(9), 339u);
  EXPECT_EQ(view.BitPosition(), 4u);
  EXPECT_EQ(view.ReadBits(4), 0xCu);
  EXPECT_EQ(view.BitsLeft(), 0u);
}

TEST(BitView, WholeBytesZeroCountsAndWideReads)
{
  const std::vector<std::uint8_t> bytes = {0xAB, 0xCD, 1, 2, 3, 4, 5, 6, 7, 8};
  PRCRM_BitView view = ViewOf(bytes);
  EXPECT_EQ(view.ReadBits(0), 0u);
  EXPECT_EQ(view.ReadBits(8), 0xABu);
  EXPECT_EQ(view.BitPosition(), 0u);
  EXPECT_EQ(view.ReadBits(8), 0xCDu);
  EXPECT_EQ(view.ReadBits(64), 0x0102030405060708u);
  // Wider than 64 bits: consumed whole, the last 64 kept.
  PRCRM_BitView wide = ViewOf(bytes);
  EXPECT_EQ(wide.ReadBits(72), 0xCD01020304050607u);
  EXPECT_EQ(wide.BitsLeft(), 8u);
  EXPECT_EQ(wide.ReadBits(8), 8u);
}

TEST(BitView, CheckBitsAndSubViewsDoNotDisturbTheView)
{
  const std::vector<std::uint8_t> bytes = {0xF0, 0x0F, 0x55};
  PRCRM_BitView view = ViewOf(bytes);
  EXPECT_TRUE(view.CheckBits(4, 0xF));
  EXPECT_FALSE(view.CheckBits(4, 0x7));
  PRCRM_BitView sub = view.GetSubBitView(12);
  EXPECT_EQ(sub.ReadBits(12), 0xF00u);
  // CheckBits left the position alone, but taking the sub view moved the parent past its 12 bits,
  // so this read starts at the thirteenth.
  EXPECT_EQ(view.ReadBits(12), 0xF55u);
}

TEST(BitView, SkipsLikeSingleReads)
{
  const std::vector<std::uint8_t> bytes = {0x12, 0x34, 0x56, 0x78};
  // Stops at 24 so that the 8 bits compared afterwards still fit in the 32.
  for (std::uint64_t skip = 0; skip <= 24; ++skip) {
    PRCRM_BitView skipped = ViewOf(bytes);
    PRCRM_BitView read = ViewOf(bytes);
    skipped.SkipBits(skip);
    for (std::uint64_t i = 0; i < skip; ++i) {
      read.ReadBits(1);
    }
    EXPECT_EQ(skipped.ReadBits(8), read.ReadBits(8)) << skip;
  }
}

TEST(BitView, FlagStartsAtFirstOneBit)
{
  const std::vector<std::uint8_t> bytes = {0x10, 0x00};
  PRCRM_BitView view(Base_ByteView(bytes.data(), bytes.size()), true);
  // 0x10 is 00010000: the three zeros are passed over and the one bit itself is still to be read.
  EXPECT_EQ(view.BitPosition(), 3u);
  EXPECT_EQ(view.ReadBits(1), 1u);
}

TEST(BitView, ConsumingPastTheDataThrowsButPeekingSeesZeros)
{
  const std::vector<std::uint8_t> bytes = {0xFF, 0x80, 0, 0, 0, 0}; // two data bytes, four padding
  PRCRM_BitView view = ViewOf(bytes, 4);
  EXPECT_EQ(view.BitsLeft(), 16u);
  view.ReadBits(9);
  // Seven zero bits of data remain, so the other 15 come from the padding.
  EXPECT_EQ(view.PeekBits(22), 0u);
  EXPECT_NO_THROW(view.ReadBits(7));
  EXPECT_EQ(view.BitsLeft(), 0u);
  EXPECT_THROW(view.ReadBits(1), PRCBase_Exception);
  EXPECT_THROW(view.SkipBits(1), PRCBase_Exception);

  PRCRM_BitView again = ViewOf(bytes, 4);
  EXPECT_EQ(again.PeekBits(22), 0x3FE000u);
  EXPECT_THROW(again.ReadBits(17), PRCBase_Exception);
  EXPECT_THROW(again.SkipBits(std::uint64_t(1) << 40), PRCBase_Exception);
  EXPECT_THROW(again.CheckCount(17, 1), PRCBase_Exception);
  // Two items of 8 bits need exactly the 16 present, so the refused read and skip above consumed
  // nothing.
  EXPECT_NO_THROW(again.CheckCount(2, 8));
}

TEST(BitView, EmptyRangeReadsNothing)
{
  PRCRM_BitView view(Base_ByteView(nullptr, nullptr));
  EXPECT_EQ(view.BitsLeft(), 0u);
  EXPECT_EQ(view.PeekBits(8), 0u);
  EXPECT_THROW(view.ReadBits(1), PRCBase_Exception);
}

TEST(BitView, PrintsBitsInGroupsOfEight)
{
  const std::vector<std::uint8_t> bytes = {0xFF, 0x00};
  const PRCRM_BitView view = ViewOf(bytes);
  EXPECT_EQ(CaptureStdout([&] { view.PrintNextBits(10); }), "11111111 00\n");
  EXPECT_EQ(CaptureStdout([&] { view.PrintNextBits(0); }), "\n");
}

TEST(BitView, FindsTheEncodingOfAnUnsignedValue)
{
  // 1 1 1, then 1 00000101 0 (the value 5), then filler.
  const std::vector<std::uint8_t> bytes = {0xF0, 0x50, 0x00};
  PRCRM_BitView view = ViewOf(bytes);
  EXPECT_EQ(CaptureStdout([&] { view.Find(5u, true); }), "111\n");
  // Find prints the bits it passes and stops at the start of the encoding, which the next read
  // takes whole: 1 00000101 0 is 0x20A.
  EXPECT_EQ(view.BitOffset(), 3u);
  EXPECT_EQ(view.ReadBits(10), 0x20Au);
}

TEST(BitView, RandomReadsMatchAReferenceDecoding)
{
  std::mt19937 random(7);
  std::vector<std::uint8_t> bytes(4096);
  for (auto& b : bytes) {
    b = static_cast<std::uint8_t>(random());
  }
  PRCRM_BitView view = ViewOf(bytes);
  std::uint64_t position = 0;
  // Keeps 64 bits in hand, the largest count drawn, so no read can run past the data.
  while (position + 64 <= bytes.size() * 8) {
    const int count = static_cast<int>(random() % 65);
    std::uint64_t expected = 0;
    for (int i = 0; i < count; ++i) {
      const std::uint64_t bit = (bytes[(position + i) / 8] >> (7 - (position + i) % 8)) & 1u;
      expected = (expected << 1) | bit;
    }
    ASSERT_EQ(view.ReadBits(count), expected) << "at bit " << position;
    position += static_cast<std::uint64_t>(count);
    ASSERT_EQ(view.BitOffset(), position);
  }
}

} // namespace
} // namespace quarn::internal::test
