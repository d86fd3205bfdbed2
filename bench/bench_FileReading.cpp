// Whole-file parsing of a large plain tessellation (a 301 x 301 grid: 90,601 points, 180,000 triangles).

#include <PRCRM_Parser.hxx>

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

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
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ParseLargeMesh)->Unit(benchmark::kMillisecond);

} // namespace
