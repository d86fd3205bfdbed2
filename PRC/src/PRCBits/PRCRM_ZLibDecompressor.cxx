/*
 * Inflates a zlib stream through a Boost filter chain, in chunks of 64 KiB, so that the size limit
 * is checked as the output grows and not after it has been produced.
 */
#include <PRCRM_ZLibDecompressor.hxx>

#include <PRCBase_Exception.hxx>

#include <boost/iostreams/device/array.hpp>
#include <boost/iostreams/filter/zlib.hpp>
#include <boost/iostreams/filtering_streambuf.hpp>

#include <string>
#include <vector>

namespace quarn::internal {

void PRCRM_ZLibDecompressor::Decompress(const Base_ByteView& compressed, Base_Vector<std::uint8_t>& inflated,
                                        std::uint64_t maxInflatedSize)
{
  namespace io = boost::iostreams;
  io::zlib_params params;
  // The largest deflate window, 32 KiB, so streams made with a smaller one inflate too.
  params.window_bits = 15;
  params.mem_level = 8;
  params.noheader = false;
  params.calculate_crc = false;
  io::filtering_streambuf<io::input> in;
  in.push(io::zlib_decompressor(params, 4096));
  in.push(io::array_source(reinterpret_cast<const char*>(compressed.begin), compressed.Size()));

  std::vector<char> chunk(64 * 1024);
  for (;;) {
    const std::streamsize got = in.sgetn(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    if (got <= 0) {
      break;
    }
    // Checked before the chunk is appended. Bytes the caller already had in `inflated` count
    // towards the limit, and are dropped with the rest when it is passed.
    if (inflated.size() + static_cast<std::uint64_t>(got) > maxInflatedSize) {
      inflated.clear();
      throw PRCBase_Exception("PRC section inflates to more than " + std::to_string(maxInflatedSize) +
                              " bytes: refused");
    }
    inflated.insert(inflated.end(), chunk.begin(), chunk.begin() + got);
  }
  in.reset();
}

} // namespace quarn::internal
