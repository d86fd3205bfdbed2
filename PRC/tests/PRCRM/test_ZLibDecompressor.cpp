/*
 * Inflates streams made by the builder's Compress and compares the result with the input. Failures
 * come in two types that callers can tell apart: a damaged stream raises Boost's zlib_error, while
 * output beyond the limit raises PRCBase_Exception.
 */
#include <PRCBase_Exception.hxx>
#include <PRCRM_ZLibDecompressor.hxx>
#include <PRCTest_FileBuilder.hxx>

#include <boost/iostreams/filter/zlib.hpp>
#include <gtest/gtest.h>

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
  // A megabyte of zeros packs into under 2000 bytes, so the limit has to apply to the inflated
  // size; the compressed size gives no warning.
  ASSERT_LT(bomb.size(), 2000u);
  EXPECT_THROW(Inflate(bomb, 100000), PRCBase_Exception);
  // The limit is inclusive: exactly 1 << 20 bytes pass a limit of 1 << 20.
  EXPECT_EQ(Inflate(bomb, 1 << 20).size(), zeros.size());
}

} // namespace
} // namespace quarn::internal::test
