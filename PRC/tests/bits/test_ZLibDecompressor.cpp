#include <Base_Memory.hxx>
#include <PRCBase_Exception.hxx>
#include <PRCRM_ZLibDecompressor.hxx>
#include <PRCTest_FileBuilder.hxx>
#include <PRCTest_HostileFiles.hxx>

#include <boost/iostreams/filter/zlib.hpp>
#include <gtest/gtest.h>

#include <algorithm>

namespace quarn::internal::test {
namespace {

Base_Vector<std::uint8_t> Inflate(const std::vector<std::uint8_t>& compressed,
                                  std::uint64_t limit = PRCRM_ZLibDecompressor::DefaultMaxInflatedSize)
{
  Base_Vector<std::uint8_t> out;
  PRCRM_ZLibDecompressor::Decompress(Base_ByteView(compressed.data(), compressed.size()), out, limit);
  return out;
}

TEST(ZLibDecompressor, EmptyAndKnownContent)
{
  EXPECT_TRUE(Inflate(Compress({})).empty());
  std::vector<std::uint8_t> text(200000);
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 5));
  }
  const auto out = Inflate(Compress(text));
  EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.end()), text);
}

TEST(ZLibDecompressor, DamagedStreamRaisesTheZlibError)
{
  std::vector<std::uint8_t> bad = Compress({1, 2, 3});
  bad[0] = 0x12; // not a zlib header
  EXPECT_THROW(Inflate(bad), boost::iostreams::zlib_error);
}

TEST(ZLibDecompressor, InflationBeyondTheLimitIsRefused)
{
  const std::vector<std::uint8_t> zeros(1 << 20, 0);
  const std::vector<std::uint8_t> bomb = Compress(zeros);
  ASSERT_LT(bomb.size(), 2000u);
  EXPECT_THROW(Inflate(bomb, 100000), PRCBase_Exception);
  EXPECT_EQ(Inflate(bomb, 1 << 20).size(), zeros.size());
}

// The whole-buffer inflater must give the bytes and the errors of the streaming one: a stream it
// does not take whole (truncated, trailing bytes, highly compressed past the first guess) is left
// to the streaming inflater, and both entry points agree.
TEST(ZLibDecompressor, BothBuffersAgreeOnEveryKindOfStream)
{
  std::vector<std::uint8_t> text(300000);
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<std::uint8_t>(i % 251 < 200 ? 0 : (i * 13) >> 3);
  }
  const std::vector<std::uint8_t> good = Compress(text);
  std::vector<std::uint8_t> trailing = good;
  trailing.insert(trailing.end(), {0xAB, 0xCD, 0xEF});
  const std::vector<std::uint8_t> truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  const std::vector<std::uint8_t> zeros(3 << 20, 0);
  const std::vector<std::uint8_t> dense = Compress(zeros); // far beyond four times its size
  using Stream = const std::vector<std::uint8_t>*;

  for (Stream stream : std::initializer_list<Stream>{&good, &trailing, &truncated, &dense}) {
    Base_Vector<std::uint8_t> a(3, 7);
    PRCRM_InflatedBytes b(3, 7);
    bool aThrew = false;
    bool bThrew = false;
    try {
      PRCRM_ZLibDecompressor::Decompress(Base_ByteView(stream->data(), stream->size()), a);
    } catch (const boost::iostreams::zlib_error&) {
      aThrew = true;
    }
    try {
      PRCRM_ZLibDecompressor::Decompress(Base_ByteView(stream->data(), stream->size()), b);
    } catch (const boost::iostreams::zlib_error&) {
      bThrew = true;
    }
    EXPECT_EQ(aThrew, bThrew);
    EXPECT_EQ(std::vector<std::uint8_t>(a.begin(), a.end()), std::vector<std::uint8_t>(b.begin(), b.end()));
    if (stream != &truncated) {
      ASSERT_FALSE(aThrew);
      ASSERT_GE(a.size(), 3u);
      EXPECT_EQ(a[0], 7); // appended after what the buffer held
      const auto& expected = stream == &dense ? zeros : text;
      EXPECT_TRUE(std::equal(a.begin() + 3, a.end(), expected.begin(), expected.end()));
    }
  }
}

TEST(ZLibDecompressor, TheLimitCountsWhatTheBufferHeldAndAllowsExactlyItsSize)
{
  const std::vector<std::uint8_t> zeros(1 << 20, 0);
  const std::vector<std::uint8_t> bomb = Compress(zeros);
  PRCRM_InflatedBytes exact(10, 0);
  PRCRM_ZLibDecompressor::Decompress(Base_ByteView(bomb.data(), bomb.size()), exact, (1 << 20) + 10);
  EXPECT_EQ(exact.size(), (1u << 20) + 10);
  PRCRM_InflatedBytes over(11, 0);
  EXPECT_THROW(PRCRM_ZLibDecompressor::Decompress(Base_ByteView(bomb.data(), bomb.size()), over, (1 << 20) + 10),
               PRCBase_Exception);
  EXPECT_TRUE(over.empty());
}

// The inflation stops at what remains of the memory budget while it inflates, the whole-buffer and
// the streaming inflater alike (a stream with a byte after its end takes the second), and leaves the
// buffer empty. The padding comes with the data, in the same buffer.
TEST(ZLibDecompressor, StopsAtWhatRemainsOfTheMemoryBudget)
{
  const std::vector<std::uint8_t> bomb = ZlibRepeating({1, 2, 3}, 0, 64 << 20);
  ASSERT_LT(bomb.size(), 100000u);
  const std::vector<std::uint8_t> trailing = [&] {
    std::vector<std::uint8_t> bytes = bomb;
    bytes.push_back(0xAB);
    return bytes;
  }();
  for (const std::vector<std::uint8_t>* stream : {&bomb, &trailing}) {
    PRCRM_InflatedBytes out;
    {
      const Base_MemoryBudget::Scope budget(Base_MemoryBudget::Used() + (16 << 20));
      EXPECT_THROW(PRCRM_ZLibDecompressor::Decompress(Base_ByteView(stream->data(), stream->size()), out),
                   Base_MemoryBudgetExceeded);
      EXPECT_TRUE(out.empty());
    }
    const Base_MemoryBudget::Scope budget(Base_MemoryBudget::Used() + (65 << 20));
    PRCRM_ZLibDecompressor::Decompress(Base_ByteView(stream->data(), stream->size()), out,
                                       PRCRM_ZLibDecompressor::DefaultMaxInflatedSize, 4);
    ASSERT_EQ(out.size(), 3 + (64u << 20) + 4);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[2], 3);
    EXPECT_TRUE(std::all_of(out.begin() + 3, out.end(), [](std::uint8_t b) { return b == 0; }));
  }
}

} // namespace
} // namespace quarn::internal::test
