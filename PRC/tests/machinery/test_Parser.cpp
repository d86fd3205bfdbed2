/*
 * Runs PRCRM_Parser over whole files, nearly all built in memory, and checks both the model that
 * comes back and the way a parse fails. A test shapes a FileStructureLayout or patches the built
 * bytes, parses, then looks at the records in file_structures: the section handles, the section
 * reports and the uncompressed files. Three outcomes are kept apart. A wrong signature or a
 * cancellation gives a null model, damage inside the file throws PRCBase_Exception, and a file
 * structure whose own signature is bad leaves an empty record among good ones. The parser works on
 * a view, so the bytes have to outlive the parse.
 */
#include <PRCBase_Exception.hxx>
#include <PRCRM_Parser.hxx>
#include <PRCSchema_ASM_FileStructure.hxx>
#include <PRCSchema_ASM_FileStructureGlobals.hxx>
#include <PRCSchema_ASM_FileStructureTessellation.hxx>
#include <PRCSchema_ASM_FileStructureTree.hxx>
#include <PRCSchema_Vector3D.hxx>
#include <PRCTest_FileBuilder.hxx>
#include <PRCTest_Support.hxx>

#include <Base_FileSystemHelper.hxx>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace quarn::internal::test {
namespace {

// Callers may pass the temporary that Build() returns: it lives until the end of the full
// expression, which covers the whole parse. The parser is gone on return, so tests that need its
// descriptions, context or progress build their own.
std::shared_ptr<PRCBase_Model> ParseBytes(const std::vector<std::uint8_t>& file)
{
  PRCRM_Parser parser(Base_ByteView(file.data(), file.size()));
  return parser.Parse();
}

// A parser on a file mapping releases each section's compressed pages once inflated: a second
// reading of the same mapping reads them back with the same bytes and the same result, and bytes of
// any other origin (here a heap copy) are never altered.
TEST(Parser, ReleasedCompressedPagesReadBackAndOtherBytesAreLeftAlone)
{
  const std::string path = SharedPath("fixtures/asymptote/large/mesh300.prc");
  if (!std::filesystem::exists(path)) {
    GTEST_SKIP() << path << " is absent";
  }
  const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  const auto mapping = Base_FileSystemHelper::MapFileForRead(Base_UTF16String(std::string_view(path)));
  // Flattens the reports to five numbers a section, in file order, so that one comparison covers
  // the whole model; the flags become 0 or 1.
  auto reports = [](const PRCBase_Model& model) {
    std::vector<std::uint64_t> figures;
    for (const PRCBase_FileStructureRecord& record : model.file_structures) {
      for (const PRCBase_SectionReport& report : record.sections) {
        figures.insert(figures.end(),
                       {report.read, report.entity_code, report.inflated_bytes, report.bits_left, report.ones_left});
      }
    }
    return figures;
  };
  // A second vector, so that `bytes` stays an untouched reference for both the heap copy and the
  // mapping.
  std::vector<std::uint8_t> copy = bytes;
  std::shared_ptr<PRCBase_Model> fromCopy;
  {
    PRCRM_Parser parser(Base_ByteView(copy.data(), copy.size()));
    fromCopy = parser.Parse();
  }
  ASSERT_TRUE(fromCopy);
  EXPECT_TRUE(copy == bytes) << "the heap copy was altered";
  // The second round is the one that meets pages the first may have released.
  for (int reading = 0; reading < 2; ++reading) {
    PRCRM_Parser parser(mapping);
    // Geometry is read here but not from the heap copy. The figures can still agree because its
    // outcome goes to geometry_report, which the lambda does not visit.
    parser.SetReadGeometry(true);
    const std::shared_ptr<PRCBase_Model> model = parser.Parse();
    ASSERT_TRUE(model) << reading;
    EXPECT_EQ(reports(*model), reports(*fromCopy)) << reading;
    // Touches every byte of the mapping, so released pages have to come back with the file's
    // contents.
    EXPECT_EQ(std::memcmp(mapping.data(), bytes.data(), bytes.size()), 0) << reading;
  }
}

// A default layout in a parser not asked for geometry: the three sections are read, each with less
// than a byte of zero padding left, and geometry_section stays null.
TEST(Parser, ReadsSyntheticFileWithEmptySections)
{
  FileBuilder builder;
  builder.Add({});
  const auto model = ParseBytes(builder.Build());
  ASSERT_TRUE(model);
  ASSERT_EQ(model->file_structures.size(), 1u);
  const auto& record = model->file_structures[0];
  EXPECT_EQ(record.authoring_version, 8137u);
  EXPECT_EQ(record.file_structure_id[0], 1u);
  EXPECT_EQ(record.application_id[3], 0xA3u);
  EXPECT_TRUE(PRCSchema_As<PRCSchema_ASM_FileStructureGlobals>(record.globals));
  EXPECT_TRUE(PRCSchema_As<PRCSchema_ASM_FileStructureTree>(record.tree));
  EXPECT_TRUE(PRCSchema_As<PRCSchema_ASM_FileStructureTessellation>(record.tessellation_section));
  EXPECT_FALSE(record.geometry_section);
  for (const auto& section : record.sections) {
    EXPECT_TRUE(section.read);
    EXPECT_LT(section.bits_left, 8u);
    EXPECT_FALSE(section.ones_left);
  }
}

// The pictures' bytes: the uncompressed files after each file-structure header's 43 bytes, copied
// out of the input, as many as the header holds whole; sections read as before whatever they hold.
TEST(Parser, KeepsTheUncompressedFilesEachHeaderHoldsWhole)
{
  using Bytes = std::vector<std::uint8_t>;
  // `files` are laid out by the builder, while `tail` is raw header bytes that let a case write a
  // count and lengths that do not match the data. `held` is what must be kept.
  struct Case {
    const char* name;
    std::vector<Bytes> files;
    Bytes tail;
    std::uint32_t announced;
    std::vector<Bytes> held;
  };
  const Bytes png = {0x89, 'P', 'N', 'G', 1, 2, 3};
  // In the third-last case the tail announces 3 files: length 2 with "ab" is whole, but length 100
  // has only 2 bytes behind it, so one file is held. In the hostile count, one byte remains after
  // the first file, too few for another length. Two bytes cannot hold a count at all, so 0 is
  // announced.
  const Case cases[] = {
      {"none", {}, {}, 0, {}},
      {"two files", {png, {7, 8, 9}}, {}, 2, {png, {7, 8, 9}}},
      {"an empty file", {{}, {5}}, {}, 2, {{}, {5}}},
      {"the second runs past the header", {}, {3, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 100, 0, 0, 0, 1, 2}, 3, {{'a', 'b'}}},
      {"a hostile count", {}, {0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 6, 0}, 0xFFFFFFFFu, {{6}}},
      {"a count cut short", {}, {1, 0}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileStructureLayout layout;
    layout.uncompressed_files = c.files;
    layout.header_tail = c.tail;
    // On the heap so that it can be freed before the checks: a record still pointing into the
    // input would then read freed memory.
    auto file = std::make_unique<Bytes>(FileBuilder().Add(layout).Add({}).Build());
    const auto model = ParseBytes(*file);
    file.reset();
    ASSERT_TRUE(model);
    const PRCBase_FileStructureRecord& record = model->file_structures[0];
    EXPECT_EQ(record.announced_uncompressed_files, c.announced);
    ASSERT_EQ(record.uncompressed_files.size(), c.held.size());
    for (std::size_t k = 0; k < c.held.size(); ++k) {
      EXPECT_EQ(Bytes(record.uncompressed_files[k]->begin(), record.uncompressed_files[k]->end()), c.held[k]);
    }
    EXPECT_TRUE(record.sections[0].read && record.sections[1].read && record.sections[2].read);
    // The second file structure has no files, so nothing of the first header may spill into its
    // record.
    EXPECT_EQ(model->file_structures[1].announced_uncompressed_files, 0u);
  }
}

TEST(Parser, RefusesWrongSignatureWithoutReading)
{
  const std::uint8_t bytes[] = {'P', 'D', 'F', 0, 0};
  PRCRM_Parser parser(Base_ByteView(bytes, sizeof bytes));
  EXPECT_FALSE(parser.Parse());
  // Begins correctly but ends before the third signature byte; this too gives null and not an
  // exception.
  const std::uint8_t tooShort[] = {'P', 'R'};
  PRCRM_Parser shortParser(Base_ByteView(tooShort, sizeof tooShort));
  EXPECT_FALSE(shortParser.Parse());
}

TEST(Parser, NoFileStructuresGivesAnEmptyModel)
{
  const auto model = ParseBytes(FileBuilder().Build());
  ASSERT_TRUE(model);
  EXPECT_TRUE(model->file_structures.empty());
}

// The damaged file structure keeps its place as an empty record, so indices still match the file:
// the third one, marked by 77, is at index 2 in the descriptions as well.
TEST(Parser, DamagedSecondFileStructureIsSkippedAndOthersRead)
{
  FileStructureLayout damaged;
  damaged.good_signature = false;
  FileStructureLayout third;
  third.identifier[0] = 77;
  FileBuilder builder;
  builder.Add({}).Add(std::move(damaged)).Add(std::move(third));
  const std::vector<std::uint8_t> file = builder.Build();
  PRCRM_Parser parser(Base_ByteView(file.data(), file.size()));
  const auto model = parser.Parse();
  ASSERT_TRUE(model);
  ASSERT_EQ(model->file_structures.size(), 3u);
  EXPECT_TRUE(model->file_structures[0].tree);
  EXPECT_FALSE(model->file_structures[1].globals);
  EXPECT_FALSE(model->file_structures[1].tree);
  EXPECT_EQ(model->file_structures[1].authoring_version, 0u);
  EXPECT_TRUE(model->file_structures[2].tessellation_section);
  ASSERT_EQ(parser.Descriptions().size(), 3u);
  EXPECT_EQ(parser.Descriptions()[2].identifier[0], 77u);
  EXPECT_EQ(parser.Descriptions()[2].section_count, 6u);
}

// The entity is read by its own type code, here 2022, and stored in `tree` whatever its class, so
// users must check the cast before treating it as a tree.
TEST(Parser, TreeSectionOfAnotherClassIsStoredAsIs)
{
  FileStructureLayout layout;
  layout.tree = BitWriter();
  layout.tree.Typed(2022).Double(1).Double(2).Double(3);
  const auto model = ParseBytes(FileBuilder().Add(std::move(layout)).Build());
  ASSERT_TRUE(model);
  const auto* vector = PRCSchema_As<PRCSchema_Vector3D>(model->file_structures[0].tree);
  ASSERT_TRUE(vector);
  EXPECT_EQ(vector->z, 3.0);
}

TEST(Parser, UnknownEntityFailsNamingWhereReadingStopped)
{
  FileStructureLayout layout;
  layout.tree = BitWriter();
  layout.tree.Typed(999);
  try {
    ParseBytes(FileBuilder().Add(std::move(layout)).Build());
    FAIL() << "no exception";
  } catch (const PRCBase_Exception& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("file structure 0, tree section, entity 999"), std::string::npos) << text;
    // The expected ending is 25 characters long. A shorter message would make the subtraction wrap
    // and substr throw.
    EXPECT_EQ(text.substr(text.size() - 25), "Failed to read the entity");
  }
}

TEST(Parser, ReportsUnreadBitsOfASection)
{
  FileStructureLayout layout;
  layout.tessellation.Bits(0xFF, 8); // a byte of ones after the section entity
  const auto model = ParseBytes(FileBuilder().Add(std::move(layout)).Build());
  ASSERT_TRUE(model);
  const auto& report = model->file_structures[0].sections[2];
  EXPECT_TRUE(report.read);
  EXPECT_EQ(report.entity_code, 305u);
  // The eight ones are left over, plus any padding up to the byte boundary, hence a lower bound.
  EXPECT_GE(report.bits_left, 8u);
  EXPECT_TRUE(report.ones_left);
}

TEST(Parser, CancellationBeforeTheFirstFileStructureRunsNoResolver)
{
  FileBuilder builder;
  builder.Add({});
  const std::vector<std::uint8_t> file = builder.Build();
  PRCRM_Parser parser(Base_ByteView(file.data(), file.size()));
  parser.ProgressStatus().Cancel();
  EXPECT_FALSE(parser.Parse());
  EXPECT_TRUE(parser.Context().link_resolvers.empty());
}

TEST(Parser, ProgressReachesTheEnd)
{
  FileBuilder builder;
  builder.Add({}).Add({});
  const std::vector<std::uint8_t> file = builder.Build();
  PRCRM_Parser parser(Base_ByteView(file.data(), file.size()));
  std::vector<double> seen;
  parser.ProgressStatus().Register([&](double v) { seen.push_back(v); });
  ASSERT_TRUE(parser.Parse());
  ASSERT_FALSE(seen.empty());
  for (std::size_t i = 1; i < seen.size(); ++i) {
    EXPECT_LE(seen[i - 1], seen[i]);
  }
  EXPECT_DOUBLE_EQ(seen.back(), 100.0);
  // std::find compares exactly, so 90.0 itself must be reported on the way and not merely passed.
  EXPECT_NE(std::find(seen.begin(), seen.end(), 90.0), seen.end());
}

TEST(Parser, HostileSchemaSizeIsRefused)
{
  FileStructureLayout layout;
  layout.globals = BitWriter();
  // The announced size is 1048577, one past 2^20, and the loop, whose bound is inclusive, writes
  // just as many values, so the data does not run short of the count.
  layout.globals.Unsigned(1).Unsigned(2022).Unsigned((1u << 20) + 1);
  for (std::uint32_t i = 0; i <= (1u << 20); ++i) {
    layout.globals.Unsigned(0);
  }
  EXPECT_THROW(ParseBytes(FileBuilder().Add(std::move(layout)).Build()), PRCBase_Exception);
}

TEST(Parser, TruncatedFilesAndBadOffsetsFailCleanly)
{
  FileBuilder builder;
  builder.Add({}).Add({}).Add({});
  const std::vector<std::uint8_t> file = builder.Build();
  // The trailing geometry section is never read, so cutting it changes nothing.
  const std::size_t readEnd = file.size() - Compress({}).size();
  // The sections are inflated ahead of the reading on several threads: the failure and what was read
  // before it are those of one thread.
  const auto failure = [](const std::vector<std::uint8_t>& bytes, unsigned threads) {
    PRCRM_Parser parser(Base_ByteView(bytes.data(), bytes.size()));
    parser.Context().threads = threads;
    std::string result = "parsed";
    try {
      parser.Parse();
    } catch (const PRCBase_Exception& error) {
      result = error.what();
    }
    // The model stays reachable after a throw, so what was read before the failure becomes part of
    // the compared text.
    for (const PRCBase_FileStructureRecord& record : parser.Model()->file_structures) {
      for (const PRCBase_SectionReport& report : record.sections) {
        result += " " + std::to_string(report.read) + "/" + std::to_string(report.inflated_bytes);
      }
    }
    return result;
  };
  // Starts at 3 because a shorter file lacks the signature and returns null without throwing,
  // which `failure` would report as "parsed".
  for (std::size_t length = 3; length < readEnd; ++length) {
    // An exact copy, so that the sanitizer sees any read past the cut.
    std::vector<std::uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
    const std::string one = failure(cut, 1);
    // Searching backwards from position 0 matches only at the start, so npos means that the parse
    // threw.
    EXPECT_EQ(one.rfind("parsed", 0), std::string::npos) << length;
    EXPECT_EQ(failure(cut, 4), one) << length;
  }
  std::vector<std::uint8_t> hostile = file;
  // The count of 3 is stored low byte first, so these two bytes turn it into 65535, far more than
  // the file holds.
  hostile[43] = 0xFF; // file-structure count
  hostile[44] = 0xFF;
  PRCRM_Parser parser(Base_ByteView(hostile.data(), hostile.size()));
  EXPECT_THROW(parser.Parse(), PRCBase_Exception);
}

} // namespace
} // namespace quarn::internal::test
