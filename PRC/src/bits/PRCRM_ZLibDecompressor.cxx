#include <PRCRM_ZLibDecompressor.hxx>

#include <PRCBase_Exception.hxx>

#include <boost/iostreams/device/array.hpp>
#include <boost/iostreams/filter/zlib.hpp>
#include <boost/iostreams/filtering_streambuf.hpp>
#include <libdeflate.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace quarn::internal {

namespace {

[[noreturn]] void ThrowTooLarge(std::uint64_t maxInflatedSize)
{
  throw PRCBase_Exception("PRC section inflates to more than " + std::to_string(maxInflatedSize) + " bytes: refused");
}

// The streaming inflater: the reference for every stream the whole-buffer one does not take as
// a single valid zlib stream, so that damaged, truncated or trailing-data streams end exactly as
// they always have (the same zlib_error, the same bytes kept).
template <class Bytes>
void InflateStreaming(const Base_ByteView& compressed, Bytes& inflated, std::uint64_t maxInflatedSize)
{
  namespace io = boost::iostreams;
  io::zlib_params params;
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
    if (inflated.size() + static_cast<std::uint64_t>(got) > maxInflatedSize) {
      inflated.clear();
      ThrowTooLarge(maxInflatedSize);
    }
    inflated.insert(inflated.end(), chunk.begin(), chunk.begin() + got);
  }
  in.reset();
}

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* d) const noexcept { libdeflate_free_decompressor(d); }
};

// Whole-buffer inflation straight into `inflated`, sized from the compressed size and grown by
// restarting in a buffer four times larger: the inflated size is not stored, and a restart costs
// less than streaming through a chunk. Gives up (false, `inflated` as it came) on anything but one
// whole valid stream ending at the last byte; the streaming inflater then decides.
template <class Bytes>
bool InflateWhole(const Base_ByteView& compressed, Bytes& inflated, std::uint64_t maxInflatedSize)
{
  const std::size_t kept = inflated.size();
  if (kept >= maxInflatedSize || compressed.Size() == 0) {
    return false;
  }
  const std::uint64_t room = maxInflatedSize - kept;
  std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> d(libdeflate_alloc_decompressor());
  if (!d) {
    throw std::bad_alloc();
  }
  // Sections of real files inflate to 1.5 to 8 times their size.
  std::uint64_t capacity = std::min<std::uint64_t>(room, std::uint64_t(compressed.Size()) * 4 + 4096);
  for (;;) {
    inflated.resize(kept + static_cast<std::size_t>(capacity));
    std::size_t used = 0;
    std::size_t produced = 0;
    const libdeflate_result r =
        libdeflate_zlib_decompress_ex(d.get(), compressed.begin, compressed.Size(), inflated.data() + kept,
                                      static_cast<std::size_t>(capacity), &used, &produced);
    if (r == LIBDEFLATE_SUCCESS && used == compressed.Size()) {
      inflated.resize(kept + produced);
      return true;
    }
    inflated.resize(kept);
    if (r != LIBDEFLATE_INSUFFICIENT_SPACE) {
      return false;
    }
    if (capacity == room) {
      // More than the limit, or damage past it: the streaming inflater reports whichever comes first.
      return false;
    }
    capacity = std::min<std::uint64_t>(room, capacity * 4);
  }
}

template <class Bytes> void Inflate(const Base_ByteView& compressed, Bytes& inflated, std::uint64_t maxInflatedSize)
{
  if (!InflateWhole(compressed, inflated, maxInflatedSize)) {
    InflateStreaming(compressed, inflated, maxInflatedSize);
  }
}

} // namespace

void PRCRM_ZLibDecompressor::Decompress(const Base_ByteView& compressed, Base_Vector<std::uint8_t>& inflated,
                                        std::uint64_t maxInflatedSize)
{
  Inflate(compressed, inflated, maxInflatedSize);
}

void PRCRM_ZLibDecompressor::Decompress(const Base_ByteView& compressed, PRCRM_InflatedBytes& inflated,
                                        std::uint64_t maxInflatedSize)
{
  Inflate(compressed, inflated, maxInflatedSize);
}

} // namespace quarn::internal
