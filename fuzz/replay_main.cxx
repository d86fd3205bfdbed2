// Runs the fuzz targets over files and mutated copies of them, for ctest (no fuzzing engine needed):
// the file target over each whole file, the section target over each section the file holds,
// inflated here as the parser inflates it.

#include <PRCRM_ZLibDecompressor.hxx>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int QuarnFuzzSectionOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t Word(const Bytes& file, std::size_t at)
{
  if (at + 4 > file.size()) {
    return 0;
  }
  return std::uint32_t(file[at]) | (std::uint32_t(file[at + 1]) << 8) | (std::uint32_t(file[at + 2]) << 16) |
         (std::uint32_t(file[at + 3]) << 24);
}

// The section target's inputs for every section of the file: the control byte (slot, schema for
// globals sections, versions 8137) and the inflated bytes.
std::vector<Bytes> SectionInputs(const Bytes& file)
{
  std::vector<Bytes> inputs;
  std::size_t at = 3 + 8 + 32;
  const std::uint32_t count = Word(file, at);
  at += 4;
  std::vector<std::vector<std::uint32_t>> offsets;
  for (std::uint32_t i = 0; i < count && at < file.size(); ++i) {
    at += 4 * 5;
    const std::uint32_t sections = Word(file, at);
    at += 4;
    if (sections > file.size() / 4) {
      return inputs;
    }
    std::vector<std::uint32_t>& list = offsets.emplace_back();
    for (std::uint32_t k = 0; k < sections; ++k, at += 4) {
      list.push_back(Word(file, at));
    }
  }
  const std::size_t base = at + 12;
  if (offsets.empty() || offsets[0].empty()) {
    return inputs;
  }
  const std::uint32_t first = offsets[0][0];
  for (const std::vector<std::uint32_t>& list : offsets) {
    // Globals, tree, tessellation and geometry (control bit 5).
    for (std::size_t section = 0; section < 4 && section + 2 < list.size(); ++section) {
      const std::size_t start = base + (list[section + 1] - first);
      const std::size_t size = list[section + 2] - list[section + 1];
      if (start > file.size() || size > file.size() - start) {
        continue;
      }
      quarn::Base_Vector<std::uint8_t> inflated;
      try {
        quarn::internal::PRCRM_ZLibDecompressor::Decompress(quarn::Base_ByteView(file.data() + start, size), inflated);
      } catch (const std::exception&) {
        continue;
      }
      Bytes& input = inputs.emplace_back();
      input.push_back(static_cast<std::uint8_t>(section == 3 ? 0x20 : section | (section == 0 ? 4 : 0)));
      input.insert(input.end(), inflated.begin(), inflated.end());
    }
  }
  return inputs;
}

// The input, then copies with a few flipped bits and copies cut at random lengths; `keep` leading
// bytes are never changed.
void Replay(int (*target)(const std::uint8_t*, std::size_t), const Bytes& input, std::size_t keep, std::mt19937& random)
{
  target(input.data(), input.size());
  if (input.size() <= keep) {
    return;
  }
  for (int round = 0; round < 200; ++round) {
    Bytes mutated = input;
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int f = 0; f < flips; ++f) {
      mutated[keep + random() % (mutated.size() - keep)] ^= static_cast<std::uint8_t>(1u << (random() % 8));
    }
    if (round % 3 == 0) {
      mutated.resize(keep + random() % (mutated.size() - keep));
    }
    target(mutated.data(), mutated.size());
  }
}

} // namespace

int main(int argc, char** argv)
{
  std::mt19937 random(12345);
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.empty()) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    Replay(LLVMFuzzerTestOneInput, file, 0, random);
    const std::vector<Bytes> sections = SectionInputs(file);
    if (sections.empty()) {
      std::fprintf(stderr, "no sections in %s\n", argv[i]);
      return 1;
    }
    for (const Bytes& section : sections) {
      Replay(QuarnFuzzSectionOneInput, section, 1, random);
    }
    std::printf("replayed %s and its %zu sections\n", argv[i], sections.size());
  }
  return 0;
}
