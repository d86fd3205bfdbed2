// Runs the compressed-tessellation fuzz target over the type-173 entities of PRC files and mutated
// copies of them, for ctest (no fuzzing engine needed). With --write-seeds DIR it writes those
// entities to DIR instead, as the fuzzer's starting corpus.

#include "fuzz_Sections.hxx"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

extern "C" int QuarnFuzzCompressedOneInput(const std::uint8_t* data, std::size_t size);
std::vector<std::vector<std::uint8_t>> QuarnFuzzCompressedSeeds(const std::vector<std::uint8_t>& section);

namespace {

using Bytes = std::vector<std::uint8_t>;

// The inflated tessellation section of every file structure.
std::vector<Bytes> TessellationSections(const Bytes& file)
{
  std::vector<Bytes> sections;
  for (quarn::fuzz::InflatedSection& section : quarn::fuzz::InflatedSections(file)) {
    if (section.kind == 2) {
      sections.push_back(std::move(section.bytes));
    }
  }
  return sections;
}

// The input, then copies with a few flipped bits and copies cut short. Large entities are mutated
// less: each run decodes the whole mesh.
void Replay(const Bytes& input, std::mt19937& random)
{
  QuarnFuzzCompressedOneInput(input.data(), input.size());
  if (input.empty()) {
    return;
  }
  const int rounds = input.size() > 16384 ? 4 : 40;
  for (int round = 0; round < rounds; ++round) {
    Bytes mutated = input;
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int f = 0; f < flips; ++f) {
      mutated[random() % mutated.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
    }
    if (round % 3 == 0) {
      mutated.resize(random() % mutated.size());
    }
    QuarnFuzzCompressedOneInput(mutated.data(), mutated.size());
  }
}

} // namespace

int main(int argc, char** argv)
{
  std::mt19937 random(173);
  std::string seedDir;
  std::size_t entities = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--write-seeds") == 0 && i + 1 < argc) {
      seedDir = argv[++i];
      continue;
    }
    std::ifstream in(argv[i], std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.empty()) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    std::size_t found = 0;
    for (const Bytes& section : TessellationSections(file)) {
      for (const Bytes& seed : QuarnFuzzCompressedSeeds(section)) {
        ++found;
        if (!seedDir.empty()) {
          const std::string path = seedDir + "/" + std::to_string(entities + found);
          std::ofstream(path, std::ios::binary)
              .write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
        } else {
          Replay(seed, random);
        }
      }
    }
    entities += found;
    std::printf("%s: %zu compressed tessellations\n", argv[i], found);
  }
  std::printf("%zu compressed tessellations %s\n", entities, seedDir.empty() ? "replayed" : "written");
  return 0;
}
