// The yardstick for timing a whole read from outside: maps nothing and parses nothing, only reads a
// PRC file and inflates each of its compressed sections with zlib, as the parser does first.

#include <PRCRM_ZLibDecompressor.hxx>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Loads the named file, collects the section offsets from its header, inflates up to three
// sections per file structure and prints the total inflated size. Words past the end read as 0, so
// an empty or unopened file has no structures and reports 0 bytes.
std::uint32_t Word(const std::vector<std::uint8_t>& file, std::size_t at)
{
  return at + 4 > file.size() ? 0
                              : std::uint32_t(file[at]) | (std::uint32_t(file[at + 1]) << 8) |
                                    (std::uint32_t(file[at + 2]) << 16) | (std::uint32_t(file[at + 3]) << 24);
}

} // namespace

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: QuarnInflateSections FILE.prc\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t at = 3 + 8 + 32;
  const std::uint32_t count = Word(file, at);
  at += 4;
  std::vector<std::vector<std::uint32_t>> offsets;
  // The position check ends the loop at the end of the data, however large the count in the header
  // is.
  for (std::uint32_t i = 0; i < count && at < file.size(); ++i) {
    at += 4 * 5;
    const std::uint32_t n = Word(file, at);
    at += 4;
    auto& list = offsets.emplace_back();
    for (std::uint32_t k = 0; k < n && at < file.size(); ++k, at += 4) {
      list.push_back(Word(file, at));
    }
  }
  const std::size_t base = at + 12;
  std::size_t inflatedBytes = 0;
  for (const auto& list : offsets) {
    for (std::size_t s = 1; s + 1 < list.size() && s <= 3; ++s) {
      const std::size_t start = base + (list[s] - offsets[0][0]);
      const std::size_t size = list[s + 1] - list[s];
      // Comparing size with the space left avoids a sum that could overflow: in a 1,000-byte file,
      // a start of 900 leaves 100, so a size of 200 ends the program with status 1.
      if (start > file.size() || size > file.size() - start) {
        return 1;
      }
      quarn::Base_Vector<std::uint8_t> inflated;
      quarn::internal::PRCRM_ZLibDecompressor::Decompress(quarn::Base_ByteView(file.data() + start, size), inflated);
      inflatedBytes += inflated.size();
    }
  }
  std::printf("%zu bytes inflated\n", inflatedBytes);
  return 0;
}
