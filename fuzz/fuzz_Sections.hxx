#pragma once
// The zlib sections of a PRC file, located from its header as the parser locates them and inflated by
// the reader's own inflater: globals, tree, tessellation and geometry of every file structure, for
// seeding and replaying the section-level fuzz targets. A section that lies outside the file or does
// not inflate is left out.

#include <PRCRM_ZLibDecompressor.hxx>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

namespace quarn::fuzz {

struct InflatedSection {
  int kind; // 0 globals, 1 tree, 2 tessellation, 3 geometry
  std::vector<std::uint8_t> bytes;
};

inline std::uint32_t LittleEndianWord(const std::vector<std::uint8_t>& file, std::size_t at)
{
  if (at + 4 > file.size()) {
    return 0;
  }
  return std::uint32_t(file[at]) | (std::uint32_t(file[at + 1]) << 8) | (std::uint32_t(file[at + 2]) << 16) |
         (std::uint32_t(file[at + 3]) << 24);
}

inline std::vector<InflatedSection> InflatedSections(const std::vector<std::uint8_t>& file)
{
  std::vector<InflatedSection> sections;
  std::size_t at = 3 + 8 + 32; // signature, versions, file identifiers
  const std::uint32_t count = LittleEndianWord(file, at);
  at += 4;
  std::vector<std::vector<std::uint32_t>> offsets;
  for (std::uint32_t i = 0; i < count && at < file.size(); ++i) {
    at += 4 * 5; // identifier and reserved word
    const std::uint32_t n = LittleEndianWord(file, at);
    at += 4;
    if (n > file.size() / 4) {
      return sections;
    }
    std::vector<std::uint32_t>& list = offsets.emplace_back();
    for (std::uint32_t k = 0; k < n; ++k, at += 4) {
      list.push_back(LittleEndianWord(file, at));
    }
  }
  const std::size_t base = at + 12; // model file start and end, uncompressed files
  if (offsets.empty() || offsets[0].empty()) {
    return sections;
  }
  const std::uint32_t first = offsets[0][0];
  for (const std::vector<std::uint32_t>& list : offsets) {
    // Offset 0 is the file structure's header; sections 1 to 4 follow, each ending where the next begins.
    for (int kind = 0; kind < 4 && std::size_t(kind) + 2 < list.size(); ++kind) {
      const std::size_t start = base + (list[kind + 1] - first);
      const std::size_t size = list[kind + 2] - list[kind + 1];
      if (start > file.size() || size > file.size() - start) {
        continue;
      }
      quarn::Base_Vector<std::uint8_t> inflated;
      try {
        quarn::internal::PRCRM_ZLibDecompressor::Decompress(quarn::Base_ByteView(file.data() + start, size), inflated);
      } catch (const std::exception&) {
        continue;
      }
      sections.push_back({kind, std::vector<std::uint8_t>(inflated.begin(), inflated.end())});
    }
  }
  return sections;
}

} // namespace quarn::fuzz
