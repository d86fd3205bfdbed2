// Runs the fuzz target over files and mutated copies of them, for ctest (no fuzzing engine needed).

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
  std::mt19937 random(12345);
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.empty()) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    LLVMFuzzerTestOneInput(file.data(), file.size());
    // Flipped bytes in the header and in the sections, and cuts at random lengths.
    for (int round = 0; round < 200; ++round) {
      std::vector<std::uint8_t> mutated = file;
      const int flips = 1 + static_cast<int>(random() % 4);
      for (int f = 0; f < flips; ++f) {
        mutated[random() % mutated.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
      }
      if (round % 3 == 0) {
        mutated.resize(random() % mutated.size());
      }
      LLVMFuzzerTestOneInput(mutated.data(), mutated.size());
    }
    std::printf("replayed %s\n", argv[i]);
  }
  return 0;
}
