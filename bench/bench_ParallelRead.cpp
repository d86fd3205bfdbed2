// Reading on several threads: a file heavy with compressed tessellations (twelve copies of the file
// structures of the corpus's largest such file, about 1.2 million triangles) parsed at 1 to 8 threads.
// Set QUARN_BENCH_COMPRESSED12=PATH to also write that file there (for whole-process timing with
// quarn --threads).

#include "bench_Sections.hxx"

#include <PRCRM_Parser.hxx>
#include <PRCTest_FileBuilder.hxx>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using quarn::internal::test::BitWriter;

// A file that cannot be opened gives an empty vector, not an error; Compressed12 tests for that.
std::vector<std::uint8_t> ReadWhole(const char* path)
{
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds the file once, on the first call, and keeps it for the later thread counts. An empty
// result means that the source was absent or its sections did not come in threes.
const std::vector<std::uint8_t>& Compressed12()
{
  static const std::vector<std::uint8_t> bytes = []() -> std::vector<std::uint8_t> {
    const std::vector<std::uint8_t> source =
        ReadWhole(QUARN_SHARED_DIR "/corpus/3D_PDF_PROSTEP-Camera_Features-1.stream-134.prc");
    if (source.empty()) {
      return {};
    }
    const auto sections = quarn::bench::LocateSections(source);
    if (sections.empty() || sections.size() % 3 != 0) {
      return {};
    }
    // Each section is inflated once into its own writer, and the twelve copies all take their
    // content from these writers.
    std::vector<BitWriter> parts(sections.size());
    for (std::size_t s = 0; s < sections.size(); ++s) {
      std::vector<std::uint8_t> inflated;
      quarn::bench::InflateWithZlib(sections[s], inflated);
      for (const std::uint8_t b : inflated) {
        parts[s].Character(b);
      }
    }
    quarn::internal::test::FileBuilder builder;
    builder.MinimalVersion(7094);
    for (std::uint32_t copy = 0; copy < 12; ++copy) {
      for (std::size_t f = 0; f < sections.size() / 3; ++f) {
        quarn::internal::test::FileStructureLayout layout;
        // Sections lie in the order globals, tree, tessellation for each file structure, so
        // structure 1 takes parts 3, 4 and 5.
        layout.globals = parts[3 * f];
        layout.tree = parts[3 * f + 1];
        layout.tessellation = parts[3 * f + 2];
        layout.minimal_version_for_read = 7094;
        // Copy number and structure number together make each identifier in the file distinct:
        // structure 1 of copy 2 gets 2 and 1 in these words.
        layout.identifier[2] = copy;
        layout.identifier[3] = static_cast<std::uint32_t>(f);
        builder.Add(layout);
      }
    }
    std::vector<std::uint8_t> file = builder.Build();
    // Runs within the static's initialiser, so later calls do not write the file again.
    if (const char* out = std::getenv("QUARN_BENCH_COMPRESSED12")) {
      std::ofstream(out, std::ios::binary)
          .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    return file;
  }();
  return bytes;
}

void BM_Compressed12_Parse(benchmark::State& state)
{
  const std::vector<std::uint8_t>& bytes = Compressed12();
  if (bytes.empty()) {
    state.SkipWithError("corpus file not found beside the project");
    return;
  }
  for (auto _ : state) {
    // A new parser for each pass; the benchmark's argument is its thread count.
    quarn::internal::PRCRM_Parser parser(quarn::Base_ByteView(bytes.data(), bytes.size()));
    parser.Context().threads = static_cast<unsigned>(state.range(0));
    const auto model = parser.Parse();
    benchmark::DoNotOptimize(model);
  }
}

} // namespace

// Wall time is needed here: by default the library counts the CPU time of the main thread alone,
// which would leave out work done on other threads.
BENCHMARK(BM_Compressed12_Parse)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
