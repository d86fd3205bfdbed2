#include <PRCTest_HostileFiles.hxx>

#include <PRCTest_FileBuilder.hxx>

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace quarn::internal::test {

namespace {

// Raw deflate blocks of `bytes` from a fresh dictionary. With Z_FULL_FLUSH they end byte-aligned and
// refer to nothing before them, so that copies of them may follow one another in one stream.
std::vector<std::uint8_t> RawBlocks(const std::vector<std::uint8_t>& bytes, int flush)
{
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(bytes.size())) + 64);
  z.next_in = const_cast<Bytef*>(bytes.data());
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&z, flush);
  const bool done = flush == Z_FINISH ? result == Z_STREAM_END : result == Z_OK && z.avail_in == 0;
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  if (!done) {
    throw std::runtime_error("deflate failed");
  }
  return out;
}

void Append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& bytes)
{
  out.insert(out.end(), bytes.begin(), bytes.end());
}

std::uint32_t Adler(const std::vector<std::uint8_t>& bytes)
{
  return static_cast<std::uint32_t>(adler32(adler32(0, nullptr, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

} // namespace

std::vector<std::uint8_t> ZlibRepeating(const std::vector<std::uint8_t>& prefix, std::uint8_t byte, std::uint64_t count,
                                        const std::vector<std::uint8_t>& suffix)
{
  // A multiple of 3 bytes: a repeated pattern of 6-bit values stays in step from one copy to the next.
  constexpr std::uint64_t ChunkBytes = std::uint64_t(3) << 18;
  std::vector<std::uint8_t> out = {0x78, 0xDA};
  Append(out, RawBlocks(prefix, Z_FULL_FLUSH));
  std::uint32_t adler = Adler(prefix);
  const std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min(count, ChunkBytes)), byte);
  if (!chunk.empty()) {
    const std::vector<std::uint8_t> blocks = RawBlocks(chunk, Z_FULL_FLUSH);
    const std::uint32_t chunkAdler = Adler(chunk);
    for (std::uint64_t k = 0; k < count / chunk.size(); ++k) {
      Append(out, blocks);
      adler = static_cast<std::uint32_t>(adler32_combine64(adler, chunkAdler, static_cast<z_off64_t>(chunk.size())));
    }
    const std::vector<std::uint8_t> rest(static_cast<std::size_t>(count % chunk.size()), byte);
    Append(out, RawBlocks(rest, Z_FULL_FLUSH));
    adler = static_cast<std::uint32_t>(adler32_combine64(adler, Adler(rest), static_cast<z_off64_t>(rest.size())));
  }
  Append(out, RawBlocks(suffix, Z_FINISH));
  adler = static_cast<std::uint32_t>(adler32_combine64(adler, Adler(suffix), static_cast<z_off64_t>(suffix.size())));
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(adler >> shift));
  }
  return out;
}

std::vector<std::uint8_t> ColourTableFile(std::uint64_t colours, std::uint64_t declared)
{
  // Black is three zero doubles of 2 bits each ("01"): four colours fill three bytes of 0x55 once the
  // table stands on a byte boundary. A few colours written bit by bit bring it there; the length of
  // the name (empty, or a count and 8 bits a character) makes the offset even where it is odd.
  const std::uint64_t repeated = (colours + 3) / 4 * 3;
  for (const std::size_t nameLength : {std::size_t(0), std::size_t(1), std::size_t(255), std::size_t(256)}) {
    for (std::uint64_t k = 0; k < 4; ++k) {
      const std::uint64_t total = declared != 0 ? declared : k + repeated / 3 * 4;
      if (total > 0xFFFFFFFFu) {
        throw std::invalid_argument("more colours than a count holds");
      }
      BitWriter w;
      w.Unsigned(0).Typed(303).Content(std::string(nameLength, 'c')).Unsigned(0).Double(0).Double(0);
      w.NullString().Unsigned(0);
      w.Unsigned(static_cast<std::uint32_t>(total));
      if ((w.BitCount() + 6 * k) % 8 != 0) {
        continue;
      }
      for (std::uint64_t c = 0; c < k; ++c) {
        w.Double(0).Double(0).Double(0);
      }
      // Then seven empty tables and empty user data: eight zero bits.
      FileStructureLayout layout;
      layout.zlib[0] = ZlibRepeating(w.Bytes(), 0x55, repeated, {0, 0});
      return FileBuilder().Add(layout).Build();
    }
  }
  throw std::logic_error("no layout puts the colour table on a byte boundary");
}

std::vector<std::uint8_t> InflationFile(std::uint64_t zeroBytes, unsigned sections)
{
  FileStructureLayout layout;
  const BitWriter* bits[4] = {&layout.globals, &layout.tree, &layout.tessellation, &layout.geometry};
  for (int k = 0; k < 4; ++k) {
    if ((sections >> k) & 1u) {
      layout.zlib[k] = ZlibRepeating(bits[k]->Bytes(), 0, zeroBytes);
    }
  }
  return FileBuilder().Add(layout).Build();
}

} // namespace quarn::internal::test
