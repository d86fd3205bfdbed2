// Feeding one large triangle set to the host: mesh300.prc's tessellation (180,000 triangles, 90,601
// points, a normal per triangle, one face colour) decoded into a host set, as the representation's Get
// does it, with the file parsed once outside the loop. The triangle decoder alone beside it, and the test of
// which way the set faces that feeding runs on every triangle set (welded points, hashed edges).
//
// Counters: triangles per second, and the process's peak resident memory when the benchmark ends.

#include "bench_Resources.hxx"

#include <Base_Progress.hxx>
#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_PolyRepresentation.hxx>
#include <ModelData_ShellOrientation.hxx>
#include <PRCModelG_PolyRepresentationProvider.hxx>
#include <PRCModelG_TriangleDecoder.hxx>
#include <PRCRM_Parser.hxx>
#include <PRCSchema_ASM_FileStructureTessellation.hxx>
#include <PRCSchema_ContentBaseTessData.hxx>
#include <PRCSchema_TESS_3D.hxx>

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

using namespace quarn;
using namespace quarn::internal;
using quarn::bench::PeakResidentMiB;

// Keeps the parsed model beside the handle picked out of it, so the model lives as long as the
// handle is in use.
struct Mesh300Tessellation {
  std::shared_ptr<PRCBase_Model> model;
  PRCSchema_Handle tessellation; // the largest PRCSchema_TESS_3D; null when the file is absent
};

// Parses on the first call only; the benchmarks call it before their loops, so parsing is not
// timed. Callers must test the handle for null.
const Mesh300Tessellation& Mesh300()
{
  static const Mesh300Tessellation mesh = [] {
    Mesh300Tessellation found;
    std::ifstream in(QUARN_SHARED_DIR "/fixtures/asymptote/large/mesh300.prc", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A stream that did not open yields no bytes, so a missing file and an empty one both end
    // here.
    if (bytes.empty()) {
      return found;
    }
    PRCRM_Parser parser(Base_ByteView(bytes.data(), bytes.size()));
    found.model = parser.Parse();
    // Counts index entries, not triangles. The test is strict, so a tessellation without entries
    // is not picked and the first of equals stays: of 12, 40 and 40 the second wins.
    std::size_t largest = 0;
    for (const PRCBase_FileStructureRecord& record : found.model->file_structures) {
      const auto* section = PRCSchema_As<PRCSchema_ASM_FileStructureTessellation>(record.tessellation_section);
      // A record whose section fails the cast gets an empty list and is passed over.
      for (const PRCSchema_Handle& handle : section ? section->tessellations : PRCSchema_HandleList()) {
        const auto* tess = PRCSchema_As<PRCSchema_TESS_3D>(handle);
        if (tess && tess->triangulated_indexes.size() > largest) {
          largest = tess->triangulated_indexes.size();
          found.tessellation = handle;
        }
      }
    }
    return found;
  }();
  return mesh;
}

// Call it after the timed loop, when iterations() is final: 180,000 triangles over 10 passes in 2
// seconds give a rate of 900,000.
void Rate(benchmark::State& state, std::size_t triangles)
{
  state.counters["triangles"] = static_cast<double>(triangles);
  state.counters["triangles_per_s"] = benchmark::Counter(
      static_cast<double>(triangles) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["peak_MiB"] = PeakResidentMiB();
}

void BM_Mesh300_FeedTriangleSet(benchmark::State& state)
{
  const Mesh300Tessellation& mesh = Mesh300();
  if (!mesh.tessellation) {
    state.SkipWithError("mesh300.prc not found beside the project");
    return;
  }
  std::size_t triangles = 0;
  // Provider, representation and set are made anew and destroyed in each pass, so building and
  // releasing them is timed along with the decoding.
  for (auto _ : state) {
    auto provider = std::make_shared<PRCModelG_PolyRepresentationProvider>(std::array<double, 3>{1, 1, 1});
    provider->tessellation = mesh.tessellation;
    ModelData_PolyRepresentation representation;
    representation.AddProvider(provider);
    // Drops the loop's own reference before Get, so the loop itself does not keep the provider
    // alive while the set is fed.
    provider.reset();
    const ModelData_IndexedTriangleSet set(representation.Get()[0]);
    triangles = set.NumberOfTriangles();
    benchmark::DoNotOptimize(triangles);
  }
  Rate(state, triangles);
}

void BM_Mesh300_DecodeTriangles(benchmark::State& state)
{
  const Mesh300Tessellation& mesh = Mesh300();
  if (!mesh.tessellation) {
    state.SkipWithError("mesh300.prc not found beside the project");
    return;
  }
  // Dereferenced without a test because Mesh300 stores a handle only after this same cast has
  // succeeded on it.
  const auto& tess = *PRCSchema_As<PRCSchema_TESS_3D>(mesh.tessellation);
  const auto* content = PRCSchema_As<PRCSchema_ContentBaseTessData>(tess.content);
  // Three coordinates make a point: 271,803 numbers are 90,601 points. Without content the count
  // is 0.
  const std::size_t points = content ? content->coordinates.size() / 3 : 0;
  std::size_t triangles = 0;
  for (auto _ : state) {
    const PRCModelG_DecodedTriangles decoded = PRCModelG_DecodeTriangles(tess, points);
    triangles = decoded.indices.size() / 3;
    benchmark::DoNotOptimize(triangles);
  }
  Rate(state, triangles);
}

void BM_Mesh300_ShellFacing(benchmark::State& state)
{
  const Mesh300Tessellation& mesh = Mesh300();
  if (!mesh.tessellation) {
    state.SkipWithError("mesh300.prc not found beside the project");
    return;
  }
  // The set is fed once, ahead of the loop, so only the facing test is timed.
  auto provider = std::make_shared<PRCModelG_PolyRepresentationProvider>(std::array<double, 3>{1, 1, 1});
  provider->tessellation = mesh.tessellation;
  ModelData_PolyRepresentation representation;
  representation.AddProvider(provider);
  const ModelData_IndexedTriangleSet set(representation.Get()[0]);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ModelData_ShellFacingOf(set));
  }
  // One more call, outside the timing; any answer but Open counts as closed.
  state.counters["closed"] = ModelData_ShellFacingOf(set) != ModelData_ShellFacing::Open ? 1 : 0;
  Rate(state, set.NumberOfTriangles());
}

// MinTime makes the library repeat the loop until a run lasts about a second, which steadies the
// average.
BENCHMARK(BM_Mesh300_FeedTriangleSet)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Mesh300_DecodeTriangles)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Mesh300_ShellFacing)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
