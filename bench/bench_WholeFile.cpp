// The whole read of a large mesh — ReadFile (parse), Transfer and every triangle set fed — on
// mesh300.prc (90,601 points, 180,000 triangles) and on a file ten times its size (ten copies of its
// file structure), each next to stock zlib inflating the same sections in the same run.
//
// Counters: triangles per second, the inflated bytes, and the process's peak resident memory when
// the benchmark ends (run one benchmark per process, --benchmark_filter, for a figure of its own).
// Set QUARN_BENCH_TENFOLD=PATH to also write the ten-times file there (for whole-process timing).

#include "bench_Resources.hxx"
#include "bench_Sections.hxx"

#include <Base_Progress.hxx>
#include <Base_ReaderParametersImpl.hxx>
#include <ModelData_Model.hxx>
#include <ModelData_ModelSummary.hxx>
#include <PRCModelG_Transfer.hxx>
#include <PRCRM_Parser.hxx>
#include <PRCTest_FileBuilder.hxx>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using quarn::bench::PeakResidentMiB;
using quarn::internal::test::BitWriter;

std::vector<std::uint8_t> ReadWhole(const char* path)
{
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::vector<std::uint8_t>& Mesh300()
{
  static const std::vector<std::uint8_t> bytes = ReadWhole(QUARN_SHARED_DIR "/fixtures/asymptote/large/mesh300.prc");
  return bytes;
}

// Ten file structures, each holding mesh300's three sections as they inflate.
const std::vector<std::uint8_t>& TenTimes()
{
  static const std::vector<std::uint8_t> bytes = []() -> std::vector<std::uint8_t> {
    if (Mesh300().empty()) {
      return {};
    }
    const auto sections = quarn::bench::LocateSections(Mesh300());
    if (sections.size() != 3) {
      return {};
    }
    BitWriter parts[3];
    for (int s = 0; s < 3; ++s) {
      std::vector<std::uint8_t> inflated;
      quarn::bench::InflateWithZlib(sections[static_cast<std::size_t>(s)], inflated);
      for (const std::uint8_t b : inflated) {
        parts[s].Character(b);
      }
    }
    quarn::internal::test::FileBuilder builder;
    for (std::uint32_t k = 0; k < 10; ++k) {
      quarn::internal::test::FileStructureLayout layout;
      layout.globals = parts[0];
      layout.tree = parts[1];
      layout.tessellation = parts[2];
      layout.identifier[3] = 100 + k;
      builder.Add(layout);
    }
    std::vector<std::uint8_t> file = builder.Build();
    if (const char* out = std::getenv("QUARN_BENCH_TENFOLD")) {
      std::ofstream(out, std::ios::binary)
          .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    return file;
  }();
  return bytes;
}

void ReadTransferFeed(benchmark::State& state, const std::vector<std::uint8_t>& bytes)
{
  if (bytes.empty()) {
    state.SkipWithError("mesh300.prc not found beside the project");
    return;
  }
  std::uint64_t triangles = 0;
  for (auto _ : state) {
    quarn::internal::PRCRM_Parser parser(quarn::Base_ByteView(bytes.data(), bytes.size()));
    const auto model = parser.Parse();
    quarn::ModelData_Model host;
    quarn::Base_ProgressStatus status;
    quarn::internal::PRCModelG_Transfer(model, host, status, quarn::Base_ReaderParametersImpl());
    const auto summary = quarn::ModelData_ModelSummary::Of(host);
    triangles = summary.triangles;
    benchmark::DoNotOptimize(triangles);
  }
  state.counters["triangles"] = static_cast<double>(triangles);
  state.counters["triangles_per_s"] = benchmark::Counter(
      static_cast<double>(triangles) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["peak_MiB"] = PeakResidentMiB();
}

void InflateWithZlib(benchmark::State& state, const std::vector<std::uint8_t>& bytes)
{
  if (bytes.empty()) {
    state.SkipWithError("mesh300.prc not found beside the project");
    return;
  }
  const auto sections = quarn::bench::LocateSections(bytes);
  std::vector<std::vector<std::uint8_t>> outputs(sections.size());
  double inflated = 0;
  for (auto _ : state) {
    inflated = 0;
    for (std::size_t i = 0; i < sections.size(); ++i) {
      quarn::bench::InflateWithZlib(sections[i], outputs[i]);
      inflated += static_cast<double>(outputs[i].size());
    }
  }
  state.counters["inflated_bytes"] = inflated;
  state.counters["peak_MiB"] = PeakResidentMiB();
}

void BM_Mesh300_ReadTransferFeed(benchmark::State& state)
{
  ReadTransferFeed(state, Mesh300());
}
void BM_Mesh300_ZlibInflate(benchmark::State& state)
{
  InflateWithZlib(state, Mesh300());
}
void BM_TenTimes_ReadTransferFeed(benchmark::State& state)
{
  ReadTransferFeed(state, TenTimes());
}
void BM_TenTimes_ZlibInflate(benchmark::State& state)
{
  InflateWithZlib(state, TenTimes());
}
BENCHMARK(BM_Mesh300_ZlibInflate)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Mesh300_ReadTransferFeed)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TenTimes_ZlibInflate)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TenTimes_ReadTransferFeed)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
