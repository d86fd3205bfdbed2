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

// What one call may add to the buffer: the caller's limit less what the buffer holds, what the
// compressed bytes can hold, and what remains of the memory budget once the padding is counted
// (the buffer's bytes so far are counted in the budget already); and whether the budget is what binds.
struct Room {
  std::uint64_t bytes = 0;
  std::uint64_t max_inflated_size = 0;
  std::size_t padding = 0;
  bool budget = false;
};

Room RoomFor(const Base_ByteView& compressed, std::size_t kept, std::uint64_t maxInflatedSize, std::size_t padding)
{
  Room room;
  room.max_inflated_size = maxInflatedSize;
  room.padding = padding;
  room.bytes = kept >= maxInflatedSize ? 0 : maxInflatedSize - kept;
  const std::uint64_t size = compressed.Size();
  room.bytes = std::min(room.bytes, size > ~std::uint64_t(0) / PRCRM_ZLibDecompressor::MaxRatio
                                        ? ~std::uint64_t(0)
                                        : size * PRCRM_ZLibDecompressor::MaxRatio);
  const std::uint64_t available = Base_MemoryBudget::Available();
  const std::uint64_t forData = available > padding ? available - padding : 0;
  if (forData < room.bytes) {
    room.bytes = forData;
    room.budget = true;
  }
  return room;
}

template <class Bytes> [[noreturn]] void ThrowTooLarge(const Room& room, Bytes& inflated)
{
  Bytes().swap(inflated);
  if (room.budget) {
    throw Base_MemoryBudgetExceeded(Base_MemoryBudget::Limit(), Base_MemoryBudget::Used(),
                                    room.bytes + room.padding + 1);
  }
  throw PRCBase_Exception("PRC section inflates to more than " + std::to_string(room.max_inflated_size) +
                          " bytes: refused");
}

// The streaming inflater: the reference for every stream the whole-buffer one does not take as
// a single valid zlib stream, so that damaged, truncated or trailing-data streams end exactly as
// they always have (the same zlib_error, the same bytes kept). It stops at the room, before the
// bytes past it are kept.
template <class Bytes> void InflateStreaming(const Base_ByteView& compressed, Bytes& inflated, const Room& room)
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

  const std::size_t kept = inflated.size();
  std::vector<char> chunk(64 * 1024);
  for (;;) {
    const std::streamsize got = in.sgetn(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    if (got <= 0) {
      break;
    }
    const std::size_t added = inflated.size() - kept;
    if (static_cast<std::uint64_t>(got) > room.bytes - added) {
      ThrowTooLarge(room, inflated);
    }
    // Grown by doubling as far as the room and the padding, never beyond.
    const std::size_t needed = inflated.size() + static_cast<std::size_t>(got);
    if (needed + room.padding > inflated.capacity()) {
      const std::uint64_t most = kept + room.bytes + room.padding;
      inflated.reserve(static_cast<std::size_t>(
          std::min<std::uint64_t>(most, std::max<std::uint64_t>(needed + room.padding, 2 * inflated.capacity()))));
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
// whole valid stream ending at the last byte; the streaming inflater then decides. A stream whose
// first `room.bytes` bytes inflate cleanly with more to come is past the room: refused here, at once.
template <class Bytes> bool InflateWhole(const Base_ByteView& compressed, Bytes& inflated, const Room& room)
{
  const std::size_t kept = inflated.size();
  if (room.bytes == 0 || compressed.Size() == 0) {
    return false;
  }
  std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> d(libdeflate_alloc_decompressor());
  if (!d) {
    throw std::bad_alloc();
  }
  // Sections of real files inflate to 1.5 to 8 times their size.
  std::uint64_t capacity = std::min<std::uint64_t>(room.bytes, std::uint64_t(compressed.Size()) * 4 + 4096);
  for (;;) {
    if (kept == 0) {
      Bytes().swap(inflated); // the last try's buffer goes before the next one is made
    }
    inflated.reserve(kept + static_cast<std::size_t>(capacity) + room.padding);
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
    if (capacity == room.bytes) {
      ThrowTooLarge(room, inflated);
    }
    capacity = std::min<std::uint64_t>(room.bytes, capacity * 4);
  }
}

template <class Bytes>
void Inflate(const Base_ByteView& compressed, Bytes& inflated, std::uint64_t maxInflatedSize, std::size_t padding)
{
  const Room room = RoomFor(compressed, inflated.size(), maxInflatedSize, padding);
  if (!InflateWhole(compressed, inflated, room)) {
    InflateStreaming(compressed, inflated, room);
  }
  inflated.insert(inflated.end(), padding, 0);
}

} // namespace

void PRCRM_ZLibDecompressor::Decompress(const Base_ByteView& compressed, Base_Vector<std::uint8_t>& inflated,
                                        std::uint64_t maxInflatedSize, std::size_t paddingBytes)
{
  Inflate(compressed, inflated, maxInflatedSize, paddingBytes);
}

void PRCRM_ZLibDecompressor::Decompress(const Base_ByteView& compressed, PRCRM_InflatedBytes& inflated,
                                        std::uint64_t maxInflatedSize, std::size_t paddingBytes)
{
  Inflate(compressed, inflated, maxInflatedSize, paddingBytes);
}

} // namespace quarn::internal
