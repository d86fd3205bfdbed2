/*
 * Walks a PRC header held in memory to find the byte range of each section, then lets zlib inflate
 * those ranges one at a time. LocateSections inflates nothing and copies no section data;
 * InflateWithZlib writes into a vector that the caller may reuse. Both report bad input by
 * throwing std::runtime_error.
 */
#pragma once
// The zlib sections of a PRC file (globals, tree and tessellation of every file structure), located
// from its header alone, and stock zlib inflating them: the yardstick the reader's cost is compared with.

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace quarn::bench {

// A view into the caller's buffer, which must outlive it and not be reallocated meanwhile.
struct Section {
  const std::uint8_t* data;
  std::size_t size;
};

inline std::vector<Section> LocateSections(const std::uint8_t* bytes, std::size_t length)
{
  struct View {
    const std::uint8_t* p;
    std::size_t n;
    std::size_t size() const { return n; }
    const std::uint8_t* data() const { return p; }
    std::uint8_t operator[](std::size_t i) const { return p[i]; }
  } file{bytes, length};
  std::size_t at = 0;
  // Reads a little-endian 32-bit number and moves on four bytes: 10 27 00 00 (hex) is 10,000.
  const auto word = [&]() {
    if (at + 4 > file.size()) {
      throw std::runtime_error("PRC header ends early");
    }
    const std::uint32_t w = std::uint32_t(file[at]) | (std::uint32_t(file[at + 1]) << 8) |
                            (std::uint32_t(file[at + 2]) << 16) | (std::uint32_t(file[at + 3]) << 24);
    at += 4;
    return w;
  };
  if (file.size() < 3 || std::memcmp(file.data(), "PRC", 3) != 0) {
    throw std::runtime_error("not a PRC file");
  }
  at = 3 + 8 + 32;
  std::vector<std::vector<std::uint32_t>> offsets(word());
  for (auto& o : offsets) {
    at += 16 + 4;
    o.resize(word());
    for (auto& w : o) {
      w = word();
    }
  }
  at += 12;
  const std::size_t base = at;
  // Offsets count from the first one, which falls at base: with base 200 and first 180, offsets
  // 500 and 900 give a section of 400 bytes at 520.
  const std::uint32_t first = offsets.empty() || offsets[0].empty() ? 0 : offsets[0][0];
  std::vector<Section> sections;
  for (const auto& o : offsets) {
    // Entry 0 is passed over, and each section ends where the next entry starts, so three sections
    // take at least five entries.
    for (std::size_t s = 1; s + 1 < o.size() && s <= 3; ++s) {
      const std::size_t start = base + (o[s] - first);
      const std::size_t size = o[s + 1] - o[s];
      if (start + size > file.size()) {
        throw std::runtime_error("PRC section outside the file");
      }
      sections.push_back({file.data() + start, size});
    }
  }
  return sections;
}

inline std::vector<Section> LocateSections(const std::vector<std::uint8_t>& file)
{
  return LocateSections(file.data(), file.size());
}

// Inflates one section into `out` (resized to the inflated size); the zlib stream must be whole.
inline void InflateWithZlib(const Section& section, std::vector<std::uint8_t>& out)
{
  // Zeroed, so that inflateInit finds null allocators and uses zlib's own.
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    throw std::runtime_error("inflateInit failed");
  }
  z.next_in = const_cast<Bytef*>(section.data);
  z.avail_in = static_cast<uInt>(section.size);
  std::size_t produced = 0;
  if (out.size() < 4 * section.size + 4096) {
    out.resize(4 * section.size + 4096);
  }
  int rc = Z_OK;
  // A stream cut short ends the loop too: with no input left, inflate stops returning Z_OK.
  while (rc == Z_OK) {
    if (produced == out.size()) {
      out.resize(out.size() * 2);
    }
    // Set again on every pass, as growing the vector may move its data.
    z.next_out = out.data() + produced;
    z.avail_out = static_cast<uInt>(out.size() - produced);
    rc = inflate(&z, Z_NO_FLUSH);
    produced = out.size() - z.avail_out;
  }
  // Comes before the check, so a damaged stream also releases zlib's state.
  inflateEnd(&z);
  if (rc != Z_STREAM_END) {
    throw std::runtime_error("damaged zlib stream");
  }
  out.resize(produced);
}

} // namespace quarn::bench
