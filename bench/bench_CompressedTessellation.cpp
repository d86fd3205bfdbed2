// Decoding compressed tessellations (type 173): the entities of the largest corpus files read and
// rebuilt, the rebuild alone, and for one file the whole parse next to inflating its sections.

#include <PRCBase_Model.hxx>
#include <PRCRM_BaseDriver.hxx>
#include <PRCRM_CompressedTessellation.hxx>
#include <PRCRM_Parser.hxx>
#include <PRCRM_ParserContext.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCRM_ZLibDecompressor.hxx>
#include <PRCSchema_TESS_3D_Compressed.hxx>

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace quarn;
using namespace quarn::internal;
using Bytes = std::vector<std::uint8_t>;

// The benchmarks at the end pick files by index, so a change of order here would put their labels
// on the wrong files.
const char* const Files[] = {"3D_PDF_PROSTEP-Camera_Features-1.stream-134.prc", "3D-PDF-Sample-School.stream-48.prc",
                             "Model_Viewer.stream-256.prc", "Battery-indicator-panel-_3D_.stream-12.prc"};

// A file that cannot be opened gives empty bytes, which the benchmarks turn into a skip instead of
// a failure.
Bytes ReadFile(const std::string& name)
{
  std::ifstream in(QUARN_SHARED_DIR "/corpus/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads four bytes, lowest first: 01 02 00 00 gives 513. A read that would pass the end of the
// file gives 0.
std::uint32_t Word(const Bytes& file, std::size_t at)
{
  return at + 4 > file.size() ? 0
                              : std::uint32_t(file[at]) | (std::uint32_t(file[at + 1]) << 8) |
                                    (std::uint32_t(file[at + 2]) << 16) | (std::uint32_t(file[at + 3]) << 24);
}

// The compressed sections of the file (globals, tree, tessellation of each file structure) as stored.
std::vector<Base_ByteView> Sections(const Bytes& file)
{
  // The views point into `file`, which must outlive them.
  std::vector<Base_ByteView> sections;
  std::size_t at = 3 + 8 + 32;
  const std::uint32_t count = Word(file, at);
  at += 4;
  std::vector<std::vector<std::uint32_t>> offsets;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Each entry has 20 bytes that are not needed here, then a count and that many offsets.
    at += 4 * 5;
    const std::uint32_t n = Word(file, at);
    at += 4;
    auto& list = offsets.emplace_back();
    for (std::uint32_t k = 0; k < n; ++k, at += 4) {
      list.push_back(Word(file, at));
    }
  }
  const std::size_t base = at + 12;
  // Throws std::out_of_range if the file lists no structure, or no offset for the first one.
  const std::uint32_t first = offsets.at(0).at(0);
  for (const auto& list : offsets) {
    // Takes entries 1 to 3, each ending where the next begins, so an entry without a successor is
    // left out. With `first` 100 and the list 100, 150, 400, 900, 1000 the sections start at base
    // + 50, + 300 and + 800, with sizes 250, 500 and 100.
    for (std::size_t s = 1; s + 1 < list.size() && s <= 3; ++s) {
      sections.emplace_back(file.data() + base + (list[s] - first), list[s + 1] - list[s]);
    }
  }
  return sections;
}

// Stands in for a driver and keeps a copy of the bits it reads. The inner driver does the real
// work; the bits it consumed are then read a second time from a saved view.
class RecordingDriver final : public PRCRM_BaseDriver
{
public:
  RecordingDriver(PRCRM_DriverTable::DriverPtr inner, std::vector<Bytes>& out) : myInner(std::move(inner)), myOut(out)
  {
  }
  void Paste(PRCRM_BitView& view, PRCSchema_Handle& entity, PRCRM_ParserContext& context) const override
  {
    // A copy made before the inner driver moves `view` on; it still stands at the entity's first
    // bit.
    PRCRM_BitView start = view;
    myInner->Paste(view, entity, context);
    std::uint64_t bits = view.BitOffset() - start.BitOffset();
    Bytes& e = myOut.emplace_back();
    for (; bits >= 8; bits -= 8) {
      e.push_back(static_cast<std::uint8_t>(start.ReadBits(8)));
    }
    if (bits > 0) {
      // The last bits go to the top of their byte, since the entity is read back from the highest
      // bit down. 19 bits give two whole bytes and 3 bits; if those are 101, the last byte is
      // 10100000.
      e.push_back(static_cast<std::uint8_t>(start.ReadBits(static_cast<int>(bits)) << (8 - bits)));
    }
    e.insert(e.end(), 4, 0);
  }
  void Create(PRCSchema_Handle& entity) const override { myInner->Create(entity); }

private:
  PRCRM_DriverTable::DriverPtr myInner;
  // Refers to the caller's list, which must outlive the driver; being a reference, it can be
  // appended to from the const Paste.
  std::vector<Bytes>& myOut;
};

struct Corpus173 {
  std::vector<Bytes> entities; // the entity's bits, then four zero bytes
  // One for each entity, in the same order.
  std::vector<PRCRM_CompressedTessellationFields> fields;
  std::int64_t triangles = 0;
};

// Prepares a file once and keeps the result for the later benchmarks that use it. A missing file
// is remembered as an empty entry, which callers must test for.
const Corpus173& EntitiesOf(const std::string& name)
{
  // A std::map keeps its elements in place as others are added, so references returned earlier
  // stay valid.
  static std::map<std::string, Corpus173> cache;
  auto [it, added] = cache.try_emplace(name);
  if (!added) {
    return it->second;
  }
  Corpus173& c = it->second;
  const Bytes file = ReadFile(name);
  if (file.empty()) {
    return c;
  }
  const std::vector<Base_ByteView> sections = Sections(file);
  // Every third section, starting with the third, is a tessellation. This relies on each file
  // structure having given exactly three sections.
  for (std::size_t s = 2; s < sections.size(); s += 3) {
    Base_Vector<std::uint8_t> inflated;
    PRCRM_ZLibDecompressor::Decompress(sections[s], inflated);
    // The four zero bytes go with the 4 passed to the bit view below.
    inflated.insert(inflated.end(), 4, 0);
    PRCRM_ParserContext context(Base_MakeShared<PRCBase_Model>());
    // Set by hand, because no parser reads the file header here.
    context.minimal_version_for_read = context.authoring_version = 8137;
    context.driver_table.RegisterDrivers();
    // The standard driver must be registered before it can be taken out, wrapped and put back
    // under the same type code.
    auto inner = context.driver_table.TakeDriver(PRCSchema_TESS_3D_Compressed::TypeCode);
    context.driver_table.InsertDriver(PRCSchema_TESS_3D_Compressed::TypeCode,
                                      Base_MakeUnique<RecordingDriver>(std::move(inner), c.entities));
    PRCRM_BitView view(Base_ByteView(inflated.data(), inflated.size()), false, 4);
    // Run only for its side effect: the wrapped driver fills `c.entities` on the way.
    PRCRM_ReadTyped(view, context);
  }
  // Decodes the fields ahead of time, so the rebuild benchmark can start from them, and adds up
  // the triangles for the rates.
  for (const Bytes& e : c.entities) {
    PRCRM_BitView view(Base_ByteView(e.data(), e.size()), false, 4);
    PRCRM_CompressedTessellationDecoder::Read(view, c.fields.emplace_back());
    c.triangles += c.fields.back().TriangleCount();
  }
  return c;
}

void BM_CompressedReadAndRebuild(benchmark::State& state, const char* name)
{
  const Corpus173& c = EntitiesOf(name);
  if (c.entities.empty()) {
    state.SkipWithError("corpus file not found beside the project");
    return;
  }
  for (auto _ : state) {
    for (const Bytes& e : c.entities) {
      // Reading moves the view on, so each pass needs a new one at the entity's start.
      PRCRM_BitView view(Base_ByteView(e.data(), e.size()), false, 4);
      PRCRM_CompressedTessellationFields fields;
      PRCRM_CompressedTessellationDecoder::Read(view, fields);
      PRCRM_CompressedMesh mesh;
      PRCRM_CompressedTessellationDecoder::Rebuild(fields, mesh);
      benchmark::DoNotOptimize(mesh.triangles.data());
    }
  }
  // The total is for one iteration; this kind of counter multiplies it by the iterations and
  // divides by the time.
  state.counters["triangles/s"] =
      benchmark::Counter(static_cast<double>(c.triangles), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["entities"] = static_cast<double>(c.entities.size());
}

// The fields alone: what the reading thread does while the rebuilds run on the pool.
void BM_CompressedRead(benchmark::State& state, const char* name)
{
  const Corpus173& c = EntitiesOf(name);
  if (c.entities.empty()) {
    state.SkipWithError("corpus file not found beside the project");
    return;
  }
  for (auto _ : state) {
    for (const Bytes& e : c.entities) {
      PRCRM_BitView view(Base_ByteView(e.data(), e.size()), false, 4);
      PRCRM_CompressedTessellationFields fields;
      PRCRM_CompressedTessellationDecoder::Read(view, fields);
      benchmark::DoNotOptimize(fields.point_array.data());
    }
  }
  state.counters["triangles/s"] =
      benchmark::Counter(static_cast<double>(c.triangles), benchmark::Counter::kIsIterationInvariantRate);
}

// Starts from the fields decoded during preparation, so no bit reading falls into the timed loop.
void BM_CompressedRebuild(benchmark::State& state, const char* name)
{
  const Corpus173& c = EntitiesOf(name);
  if (c.entities.empty()) {
    state.SkipWithError("corpus file not found beside the project");
    return;
  }
  for (auto _ : state) {
    for (const PRCRM_CompressedTessellationFields& fields : c.fields) {
      PRCRM_CompressedMesh mesh;
      PRCRM_CompressedTessellationDecoder::Rebuild(fields, mesh);
      benchmark::DoNotOptimize(mesh.triangles.data());
    }
  }
  state.counters["triangles/s"] =
      benchmark::Counter(static_cast<double>(c.triangles), benchmark::Counter::kIsIterationInvariantRate);
}

// The whole parse of the largest compressed file, and the zlib inflation of its sections alone: the
// parse should take at most twice as long.
void BM_ParseCompressedFile(benchmark::State& state)
{
  const Bytes file = ReadFile(Files[0]);
  if (file.empty()) {
    state.SkipWithError("corpus file not found beside the project");
    return;
  }
  for (auto _ : state) {
    // The file is read once before the loop, so disk access is not timed; each iteration parses
    // from scratch.
    PRCRM_Parser parser(Base_ByteView(file.data(), file.size()));
    auto model = parser.Parse();
    benchmark::DoNotOptimize(model);
  }
}

void BM_InflateSectionsOfCompressedFile(benchmark::State& state)
{
  const Bytes file = ReadFile(Files[0]);
  if (file.empty()) {
    state.SkipWithError("corpus file not found beside the project");
    return;
  }
  const std::vector<Base_ByteView> sections = Sections(file);
  for (auto _ : state) {
    for (const Base_ByteView& s : sections) {
      // A new buffer for each section, so its allocation and growth are part of the measured time.
      Base_Vector<std::uint8_t> inflated;
      PRCRM_ZLibDecompressor::Decompress(s, inflated);
      benchmark::DoNotOptimize(inflated.data());
    }
  }
}

} // namespace

BENCHMARK_CAPTURE(BM_CompressedReadAndRebuild, prostep_camera, Files[0])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompressedReadAndRebuild, school, Files[1])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompressedReadAndRebuild, model_viewer, Files[2])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompressedReadAndRebuild, battery_panel, Files[3])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompressedRead, prostep_camera, Files[0])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompressedRebuild, prostep_camera, Files[0])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompressedRebuild, battery_panel, Files[3])->Unit(benchmark::kMillisecond);
// Both run on Files[0], so their times can be compared directly.
BENCHMARK(BM_ParseCompressedFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateSectionsOfCompressedFile)->Unit(benchmark::kMillisecond);
