// Mutations of real files down the reader's whole path: every mutated file must read and transfer, or
// be refused in order (false, the parser's error, or the unsupported-variant refusal of what the reader
// does not decode yet), in bounded time and memory. Seeded, so that a failure replays.

#include <Base_Exception.hxx>
#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_Model.hxx>
#include <ModelData_ModelVisitor.hxx>
#include <PRCBase_Exception.hxx>
#include <PRC_Reader.hxx>

#include <PRCTest_FileBuilder.hxx>
#include <PRCTest_Support.hxx>
#include <QuarnTest_Helpers.hxx>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

namespace quarn::internal::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Corpus files up to this size keep the test quick under the sanitizers (the fuzz targets take the
// large ones).
constexpr std::uintmax_t MaxFileBytes = 128 * 1024;
constexpr int Runs = 300;
// Generous: a hang or an exponential walk overruns them by far, an ordinary run stays far below.
constexpr double MaxSecondsPerRun = 30;
constexpr long MaxResidentMiB = 3072;

std::uint32_t Word(const Bytes& file, std::size_t at)
{
  return std::uint32_t(file[at]) | (std::uint32_t(file[at + 1]) << 8) | (std::uint32_t(file[at + 2]) << 16) |
         (std::uint32_t(file[at + 3]) << 24);
}

void SetWord(Bytes& file, std::size_t at, std::uint32_t value)
{
  for (int k = 0; k < 4; ++k) {
    file[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(value >> (8 * k));
  }
}

// Where the header's fields and the sections lie.
struct Layout {
  std::vector<std::size_t> count_fields;                     // file-structure count, each section count
  std::vector<std::size_t> offset_fields;                    // each section offset
  std::vector<std::pair<std::size_t, std::size_t>> sections; // globals, tree, tessellation: start, size
};

Layout LayoutOf(const Bytes& file)
{
  Layout layout;
  layout.count_fields.push_back(43);
  std::size_t at = 47;
  std::vector<std::vector<std::uint32_t>> offsets;
  for (std::uint32_t i = 0, n = Word(file, 43); i < n; ++i) {
    at += 20;
    layout.count_fields.push_back(at);
    const std::uint32_t count = Word(file, at);
    at += 4;
    auto& list = offsets.emplace_back();
    for (std::uint32_t k = 0; k < count; ++k, at += 4) {
      layout.offset_fields.push_back(at);
      list.push_back(Word(file, at));
    }
  }
  const std::size_t base = at + 12;
  for (const auto& list : offsets) {
    for (std::size_t s = 1; s + 1 < list.size() && s <= 3; ++s) {
      const std::size_t start = base + (list[s] - offsets[0][0]);
      if (start < file.size() && list[s + 1] >= list[s] && list[s + 1] - list[s] <= file.size() - start) {
        layout.sections.emplace_back(start, list[s + 1] - list[s]);
      }
    }
  }
  return layout;
}

Bytes Mutate(const Bytes& file, const Layout& layout, std::mt19937& random, std::string& what)
{
  Bytes out = file;
  switch (random() % 5) {
  case 0: { // bit flips
    const int flips = 1 + static_cast<int>(random() % 8);
    for (int f = 0; f < flips; ++f) {
      out[random() % out.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
    }
    what = std::to_string(flips) + " bit flips";
    break;
  }
  case 1: { // cut short
    out.resize(random() % out.size());
    what = "cut at " + std::to_string(out.size());
    break;
  }
  case 2: { // a section's compressed bytes replaced by noise
    const auto [start, size] = layout.sections[random() % layout.sections.size()];
    for (std::size_t i = 0; i < size; ++i) {
      out[start + i] = static_cast<std::uint8_t>(random());
    }
    what = "section at " + std::to_string(start) + " replaced by noise";
    break;
  }
  case 3: { // a section replaced by a valid zlib stream of noise: the entity readers see garbage
    const auto [start, size] = layout.sections[random() % layout.sections.size()];
    Bytes noise(size > 64 ? size - 32 : size / 2);
    for (auto& b : noise) {
      b = static_cast<std::uint8_t>(random() % 4 == 0 ? random() : random() % 3);
    }
    Bytes packed = Compress(noise);
    packed.resize(std::min(packed.size(), size));
    std::copy(packed.begin(), packed.end(), out.begin() + static_cast<std::ptrdiff_t>(start));
    what = "section at " + std::to_string(start) + " replaced by inflatable noise";
    break;
  }
  default: { // a count or an offset set to 0xFFFFFFFF
    const bool count = random() % 2 == 0 || layout.offset_fields.empty();
    const auto& fields = count ? layout.count_fields : layout.offset_fields;
    const std::size_t at = fields[random() % fields.size()];
    SetWord(out, at, 0xFFFFFFFFu);
    what = std::string(count ? "count" : "offset") + " at " + std::to_string(at) + " set to 0xFFFFFFFF";
    break;
  }
  }
  return out;
}

// Feeds every triangle set of every distinct part, as a host does.
class FeedEverySet : public ModelData_ModelVisitor
{
public:
  bool VisitEnter(const Handle(ModelData_Instance) &, const ModelData_Transformation&, bool isFirstVisit) override
  {
    return isFirstVisit;
  }
  bool VisitEnter(const Handle(ModelData_Assembly) &, const ModelData_Transformation&, bool isFirstVisit) override
  {
    return isFirstVisit;
  }
  void VisitPart(const Handle(ModelData_Part) & part, const ModelData_Transformation&, bool isFirstVisit) override
  {
    if (!isFirstVisit) {
      return;
    }
    for (const auto& representation : part->Representations()) {
      for (const ModelData_PolyVertexSet& shape : representation.Get()) {
        const ModelData_IndexedTriangleSet set(shape);
        if (!set.IsNull()) {
          triangles += set.NumberOfTriangles();
        }
      }
    }
  }
  std::size_t triangles = 0;
};

long ResidentMiB()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

TEST(Mutations, MutatedCorpusFilesReadOrAreRefusedInOrder)
{
  std::vector<Bytes> files;
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(SharedPath("corpus"), error)) {
    if (entry.path().extension() == ".prc" && entry.file_size() <= MaxFileBytes) {
      names.push_back(entry.path().filename().string());
    }
  }
  if (names.empty()) {
    GTEST_SKIP() << "no corpus at " << SharedPath("corpus");
  }
  std::sort(names.begin(), names.end());
  std::vector<Layout> layouts;
  for (const std::string& name : names) {
    files.push_back(ReadFileBytes(SharedPath("corpus/" + name)));
    layouts.push_back(LayoutOf(files.back()));
    ASSERT_FALSE(layouts.back().sections.empty()) << name;
  }

  LogCapture quiet(6);
  const TempFile file;
  std::mt19937 random(20261223);
  int read = 0;
  int refused = 0;
  for (int run = 0; run < Runs; ++run) {
    const std::size_t pick = random() % files.size();
    std::string what;
    const Bytes mutated = Mutate(files[pick], layouts[pick], random, what);
    SCOPED_TRACE("run " + std::to_string(run) + ": " + names[pick] + ", " + what);
    file.Write(mutated);

    const auto start = std::chrono::steady_clock::now();
    try {
      PRC_Reader reader;
      ModelData_Model model;
      if (reader.ReadFile(file.Path().c_str()) && reader.Transfer(model)) {
        FeedEverySet feed;
        model.Accept(feed);
        ++read;
      } else {
        ++refused;
      }
    } catch (const PRCBase_Exception&) {
      ++refused;
    } catch (const BaseError_UnsupportedFileVariant&) {
      ++refused;
    } catch (const std::exception& other) {
      ADD_FAILURE() << typeid(other).name() << " escaped: " << other.what();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, MaxSecondsPerRun);
  }
  EXPECT_LT(ResidentMiB(), MaxResidentMiB);
  RecordProperty("read", read);
  RecordProperty("refused", refused);
  std::printf("%d mutated files read, %d refused\n", read, refused);
}

} // namespace
} // namespace quarn::internal::test
