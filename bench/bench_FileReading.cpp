// Whole-file parsing of a large plain tessellation (a 301 x 301 grid: 90,601 points, 180,000 triangles).

#include <Base_Progress.hxx>
#include <Base_ReaderParametersImpl.hxx>
#include <ModelData_Model.hxx>
#include <ModelData_ModelSummary.hxx>
#include <PRCModelG_Transfer.hxx>
#include <PRCRM_Parser.hxx>

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Times two stages of reading one mesh file: parsing its bytes, and transferring the parsed model
// to a host model. The bytes are loaded on first use and kept in a function-local static that both
// benchmarks share. If the file is absent the vector is empty, and each benchmark reports an error
// and returns before its loop.
const std::vector<std::uint8_t>& LargeMesh()
{
  static const std::vector<std::uint8_t> bytes = [] {
    std::ifstream in(QUARN_SHARED_DIR "/fixtures/asymptote/large/mesh300.prc", std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

void BM_ParseLargeMesh(benchmark::State& state)
{
  const auto& bytes = LargeMesh();
  if (bytes.empty()) {
    state.SkipWithError("mesh300.prc not found beside the project");
    return;
  }
  for (auto _ : state) {
    quarn::internal::PRCRM_Parser parser(quarn::Base_ByteView(bytes.data(), bytes.size()));
    auto model = parser.Parse();
    benchmark::DoNotOptimize(model);
  }
  // The rate counts the bytes of the file as stored, not their inflated size.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ParseLargeMesh)->Unit(benchmark::kMillisecond);

// The transfer of the parsed file into a host model, meshes fed.
void BM_TransferLargeMesh(benchmark::State& state)
{
  const auto& bytes = LargeMesh();
  if (bytes.empty()) {
    state.SkipWithError("mesh300.prc not found beside the project");
    return;
  }
  quarn::internal::PRCRM_Parser parser(quarn::Base_ByteView(bytes.data(), bytes.size()));
  // Parsed once before the loop, so the passes share one model and the parse is not measured.
  const auto model = parser.Parse();
  for (auto _ : state) {
    // Each pass fills a new host, so no pass adds to the result of an earlier one.
    quarn::ModelData_Model host;
    quarn::Base_ProgressStatus status;
    quarn::internal::PRCModelG_Transfer(model, host, status, quarn::Base_ReaderParametersImpl());
    // Building the summary is part of the measured time.
    const auto summary = quarn::ModelData_ModelSummary::Of(host);
    benchmark::DoNotOptimize(summary.triangles);
  }
}
BENCHMARK(BM_TransferLargeMesh)->Unit(benchmark::kMillisecond);

} // namespace
