#include <Base_AnalyticsCollector.hxx>
#include <Base_FileSystemHelper.hxx>
#include <Base_Memory.hxx>
#include <PRCBase_Exception.hxx>
#include <PRCRM_Parser.hxx>
#include <PRC_Reader.hxx>
#include <PRC_ReaderImpl.hxx>

#include <PRCTest_FileBuilder.hxx>
#include <PRCTest_HostileFiles.hxx>
#include <PRCTest_Support.hxx>
#include <QuarnTest_Helpers.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace quarn::internal::test {
namespace {

const char* const Fixtures[] = {"groups.prc",    "material_opacity.prc", "nurbs_sphere.prc", "tess_cube.prc",
                                "triangles.prc", "vertex_colors.prc",    "wire.prc"};

Base_UTF16String Name(const std::string& path)
{
  return Base_UTF16String(std::string_view(path));
}

// A file whose tree section holds an entity of a type code that has no driver.
std::vector<std::uint8_t> FileWithUnknownEntity()
{
  FileStructureLayout layout;
  layout.tree = BitWriter();
  layout.tree.Typed(999).Content().Unsigned(0).Unsigned(0);
  return FileBuilder().Add(layout).Build();
}

std::vector<std::uint8_t> GoodFile()
{
  return FileBuilder().Add({}).Build();
}

TEST(Reader, ReadsASyntheticFileAndReportsProgressToTheReadersStatus)
{
  const TempFile file(GoodFile());
  LogCapture log;
  PRC_ReaderImpl reader;
  Base_ProgressStatus outside;
  std::vector<double> seen;
  outside.Register([&seen](double value) { seen.push_back(value); });
  reader.ProgressStatus() = outside;

  ASSERT_TRUE(reader.ReadFile(Name(file.Path())));
  ASSERT_TRUE(reader.Model());
  ASSERT_EQ(reader.Model()->file_structures.size(), 1u);
  EXPECT_TRUE(reader.Model()->file_structures[0].tree);
  EXPECT_TRUE(log.Records().empty());
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 100);
}

TEST(Reader, FileWithoutTheSignatureGivesFalseAndNoLog)
{
  const std::vector<std::uint8_t> contents[] = {{}, {'P', 'R'}, {'%', 'P', 'D', 'F', '-', '1', '.', '7'}};
  for (const auto& content : contents) {
    const TempFile file(content);
    LogCapture log;
    PRC_ReaderImpl reader;
    EXPECT_FALSE(reader.ReadFile(Name(file.Path()))) << content.size();
    EXPECT_FALSE(reader.Model());
    EXPECT_TRUE(log.Records().empty());
  }
}

TEST(Reader, UnmappablePathIsLoggedOnceAndAnalyticsStillSayPRC)
{
  const std::string path = ::testing::TempDir() + "/quarn-missing-" + std::to_string(::getpid()) + ".prc";
  LogCapture log;
  PRC_ReaderImpl reader;
  EXPECT_FALSE(reader.ReadFile(Name(path)));

  const auto records = log.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, 4);
  const std::string message = records[0].message.ToUTF8();
  EXPECT_TRUE(StartsWith(message, "PRC_Reader: failed to read the file " + path + " due to: ")) << message;
  EXPECT_GT(message.size(), ("PRC_Reader: failed to read the file " + path + " due to: ").size());
  EXPECT_EQ(records[0].location.function, "PRC_ReaderImpl::ReadFile");

  const Base_AnalyticsCollector& analytics = Base_AnalyticsCollector::GlobalInstance();
  EXPECT_EQ(analytics.Value(reader.AnalyticsToken(), "format"), Base_UTF16String("prc"));
  EXPECT_EQ(analytics.Value(reader.AnalyticsToken(), "parameters.unit_scale"), Base_UTF16String("1"));
}

TEST(Reader, EntityWithoutADriverIsAParseFailure)
{
  const TempFile file(FileWithUnknownEntity());
  LogCapture log;
  PRC_ReaderImpl reader;
  EXPECT_FALSE(reader.ReadFile(Name(file.Path())));
  EXPECT_FALSE(reader.Model());
  const auto records = log.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, 4);
  const std::string message = records[0].message.ToUTF8();
  EXPECT_TRUE(StartsWith(message, "PRC_Parser: failed to parse the file " + file.Path() + " due to: ")) << message;
  EXPECT_TRUE(EndsWith(message, "Failed to read the entity")) << message;
  EXPECT_EQ(records[0].location.function, "PRC_ReaderImpl::ReadFile");
}

// A read over its memory budget ends like a malformed file: false, one error that says so, and the
// budget goes with the read.
TEST(Reader, AReadOverItsMemoryBudgetIsRefusedInOrder)
{
  const TempFile file(InflationFile(64 << 20, 1));
  LogCapture log;
  PRC_Reader reader;
  reader.Parameters().SetMaxMemory(Base_MemoryBudget::Used() + (16 << 20));
  EXPECT_FALSE(reader.ReadFile(Name(file.Path())));
  EXPECT_EQ(Base_MemoryBudget::Limit(), Base_MemoryBudget::Unlimited);
  const auto records = log.Records();
  ASSERT_EQ(records.size(), 1u);
  const std::string message = records[0].message.ToUTF8();
  EXPECT_TRUE(
      StartsWith(message, "PRC_Parser: failed to parse the file " + file.Path() + " due to: memory budget exceeded: "))
      << message;
  reader.Parameters().SetMaxMemory(Base_MemoryBudget::Used() + (80 << 20));
  EXPECT_TRUE(reader.ReadFile(Name(file.Path())));
}

// On several threads, sections are inflated ahead of the reading and share the budget with it; a
// read reads, or is refused, as on one thread, with the same sentences logged once. Three sections of
// 24 MiB each fit one at a time in 40 MiB, not all three at once; past 16 MiB a geometry section costs
// only the exact geometry, and a globals section of 64 MiB ends the read. What the process holds
// besides (the pool's own bookkeeping) is left out of the comparison.
TEST(Reader, TheMemoryBudgetReadsAsOnOneThreadOnSeveral)
{
  const auto withoutInUse = [](const std::string& text) {
    return std::regex_replace(text, std::regex(R"( \([^()]* in use\))"), "");
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    std::uint64_t budget;
    bool read;
    std::size_t logged;
  };
  const Case cases[] = {
      {"three sections that fit one at a time", InflationFile(24 << 20, 1 | 2 | 4), 40 << 20, true, 0},
      {"a geometry section past the budget", InflationFile(24 << 20, 8), 16 << 20, true, 1},
      {"a globals section past the budget", InflationFile(64 << 20, 1), 16 << 20, false, 1},
  };
  for (const Case& c : cases) {
    const TempFile file(c.file);
    std::vector<std::string> logged[2];
    std::string geometryStop[2];
    const unsigned threads[2] = {1, 4};
    for (int k = 0; k < 2; ++k) {
      PRC_ReaderImpl reader;
      LogCapture log;
      reader.Parameters().SetThreads(threads[k]);
      reader.Parameters().SetReadExactGeometry(true);
      reader.Parameters().SetMaxMemory(Base_MemoryBudget::Used() + c.budget);
      EXPECT_EQ(reader.ReadFile(Name(file.Path())), c.read) << c.name << " at " << threads[k] << " threads";
      for (const Base_LogRecord& record : log.Records()) {
        logged[k].push_back(withoutInUse(record.message.ToUTF8()));
      }
      if (reader.Model()) {
        const auto& stop = reader.Model()->file_structures[0].geometry_stop;
        geometryStop[k] = withoutInUse(std::string(stop.begin(), stop.end()));
      }
    }
    EXPECT_EQ(logged[1], logged[0]) << c.name;
    EXPECT_EQ(geometryStop[1], geometryStop[0]) << c.name;
    EXPECT_EQ(logged[0].size(), c.logged) << c.name;
  }
}

TEST(Reader, NothingIsLoggedWhenTheLoggerRefusesErrors)
{
  const TempFile file(FileWithUnknownEntity());
  LogCapture log(5);
  PRC_ReaderImpl reader;
  EXPECT_FALSE(reader.ReadFile(Name(file.Path())));
  EXPECT_FALSE(reader.ReadFile(Name(file.Path() + ".missing")));
  EXPECT_TRUE(log.Records().empty());
}

// After a failed parse the model read before stays, but the failed read is reported as such.
TEST(Reader, ModelHeldBeforeStaysAfterAParseFailureAndGoesWithANonPRCFile)
{
  const TempFile good(GoodFile());
  const TempFile bad(FileWithUnknownEntity());
  const TempFile foreign({'n', 'o', 't', ' ', 'P', 'R', 'C'});
  LogCapture log;
  PRC_ReaderImpl reader;
  ASSERT_TRUE(reader.ReadFile(Name(good.Path())));
  const std::shared_ptr<PRCBase_Model> first = reader.Model();

  EXPECT_FALSE(reader.ReadFile(Name(bad.Path())));
  EXPECT_EQ(reader.Model(), first);
  EXPECT_FALSE(reader.ReadFile(Name(bad.Path() + ".missing")));
  EXPECT_EQ(reader.Model(), first);

  ASSERT_TRUE(reader.ReadFile(Name(good.Path())));
  EXPECT_NE(reader.Model(), first) << "each read gives a new model";
  EXPECT_FALSE(reader.ReadFile(Name(foreign.Path())));
  EXPECT_FALSE(reader.Model());
}

TEST(Reader, CancelledReadGivesFalseNoModelAndNoLog)
{
  const TempFile good(GoodFile());
  LogCapture log;
  PRC_ReaderImpl reader;
  ASSERT_TRUE(reader.ReadFile(Name(good.Path())));
  reader.ProgressStatus().Cancel();
  EXPECT_FALSE(reader.ReadFile(Name(good.Path())));
  EXPECT_FALSE(reader.Model());
  EXPECT_TRUE(log.Records().empty());
}

// A damaged zlib stream is a malformed file like any other: false, one error naming the place and
// zlib's reason, and the conformance report gives it to the section.
TEST(Reader, DamagedStreamsAreRefusedWithZlibsReason)
{
  std::vector<std::uint8_t> bytes = GoodFile();
  // The tree section follows the 107-byte header, the 43-byte file-structure header and globals.
  const std::size_t globals = Compress(EmptyGlobalsSection().Bytes()).size();
  const std::size_t tree = 107 + 43 + globals;
  ASSERT_EQ(bytes.at(tree), 0x78) << "a zlib header";
  const struct {
    std::size_t at;
    std::uint8_t value;
    const char* reason; // zlib's words for its error code
  } damages[] = {{tree, 0x00, "data error"}, {tree + 3, 0xFF, "buffer error"}};
  for (const auto& damage : damages) {
    std::vector<std::uint8_t> damaged = bytes;
    damaged[damage.at] = damage.value;
    const TempFile file(damaged);
    LogCapture log;
    PRC_ReaderImpl reader;
    bool read = true;
    EXPECT_NO_THROW(read = reader.ReadFile(Name(file.Path())));
    EXPECT_FALSE(read);
    const auto records = log.Records();
    ASSERT_EQ(records.size(), 1u);
    const std::string message = records[0].message.ToUTF8();
    EXPECT_NE(message.find(std::string("file structure 0, tree section: damaged zlib stream: ") + damage.reason),
              std::string::npos)
        << message;
    const Base_ConformanceReport report = reader.ConformanceReport();
    ASSERT_GE(report.sections.size(), 2u) << "every section is listed, read or not";
    EXPECT_TRUE(report.sections[0].read);
    EXPECT_NE(report.sections[1].error.ToUTF8().find("damaged zlib stream"), std::string::npos);
  }
}

// A file shorter than its header declares: a warning, and what is there is read. Cut inside the
// sections that are read, the read then fails as for any section outside the file.
TEST(Reader, TruncatedFilesAreReadAsFarAsTheyGoWithAWarning)
{
  const std::vector<std::uint8_t> whole = GoodFile();
  const std::size_t geometry = Compress({}).size(); // the last section
  struct Case {
    std::size_t cut;
    bool reads;
    std::size_t records; // the warning, then where the exact geometry or the read stopped
  };
  // Exact geometry never fails a file: a geometry section cut short is read as far as its bytes go.
  for (const Case c : {Case{1, true, 2}, Case{geometry, true, 1}, Case{geometry + 1, false, 2}}) {
    SCOPED_TRACE(c.cut);
    const TempFile file(std::vector<std::uint8_t>(whole.begin(), whole.end() - static_cast<std::ptrdiff_t>(c.cut)));
    LogCapture log(3);
    PRC_ReaderImpl reader;
    EXPECT_EQ(reader.ReadFile(Name(file.Path())), c.reads);
    const auto records = log.Records();
    ASSERT_EQ(records.size(), c.records);
    const std::string expected = "is truncated: " + std::to_string(whole.size() - c.cut) + " bytes of the " +
                                 std::to_string(whole.size()) + " its header declares";
    const auto warning = std::find_if(records.begin(), records.end(), [&](const auto& record) {
      return record.message.ToUTF8().find(expected) != std::string::npos;
    });
    ASSERT_NE(warning, records.end()) << records[0].message.ToUTF8();
    EXPECT_EQ(warning->level, 3);
    const Base_ConformanceReport report = reader.ConformanceReport();
    EXPECT_EQ(report.declared_bytes, whole.size());
    EXPECT_EQ(report.actual_bytes, whole.size() - c.cut);
  }
  // Whole, or longer than declared (a stream padded by its container): no warning.
  for (std::size_t extra : {0, 7}) {
    std::vector<std::uint8_t> bytes = whole;
    bytes.resize(whole.size() + extra);
    const TempFile file(bytes);
    LogCapture log(3);
    PRC_ReaderImpl reader;
    EXPECT_TRUE(reader.ReadFile(Name(file.Path())));
    EXPECT_TRUE(log.Records().empty());
  }
}

// Whatever runs out of memory, the read ends in std::bad_alloc or in a result: never in a crash, a
// leak or another error.
TEST(Reader, AllocationFailureAnywhereEndsInBadAlloc)
{
  const TempFile file(GoodFile());
  LogCapture log(5);
  bool read = false;
  long successes = 0;
  for (; successes < 20000 && !read; ++successes) {
    PRC_ReaderImpl reader;
    AllocationFailure failure(successes);
    try {
      read = reader.ReadFile(Name(file.Path()));
    } catch (const std::bad_alloc&) {
    }
  }
  EXPECT_TRUE(read) << "still failing after " << successes << " allocations";
}

// Every refusal says, in one sentence, what is wrong with the file; a read that succeeds clears it.
TEST(Reader, LastErrorSaysWhatIsWrongWithTheFile)
{
  const std::vector<std::uint8_t> whole = GoodFile();
  const std::vector<std::uint8_t> cut(whole.begin(),
                                      whole.end() - 1 - static_cast<std::ptrdiff_t>(Compress({}).size()));
  auto grouped = [](std::size_t value) {
    std::string digits = std::to_string(value);
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
      digits.insert(at - 3, ",");
    }
    return digits;
  };
  struct Case {
    std::vector<std::uint8_t> content;
    std::string reason;
  };
  const Case cases[] = {
      {{}, "the file is empty"},
      {{'%', 'P', 'D', 'F', '-', '1', '.', '7'}, "the file is a PDF, not a PRC stream: read it as a .pdf file"},
      {{'g', 'l', 'T', 'F'}, "the file is not PRC: it does not begin with \"PRC\""},
      {{'P', 'R', 'C', 1, 0}, "the file ends at byte 5 inside its header"},
      {cut, "the file ends at byte " + grouped(cut.size()) + " inside section 3 (tessellation) of file structure 0, " +
                "which should be " + grouped(whole.size()) + " bytes"},
  };
  PRC_Reader reader;
  for (const Case& c : cases) {
    const TempFile file(c.content);
    LogCapture log(5);
    EXPECT_FALSE(reader.ReadFile(Name(file.Path())));
    EXPECT_EQ(reader.LastError().ToUTF8(), c.reason);
  }
  const std::string missing = ::testing::TempDir() + "/quarn-missing-\u00e9-" + std::to_string(::getpid()) + ".prc";
  EXPECT_FALSE(reader.ReadFile(Name(missing)));
  EXPECT_EQ(reader.LastError().ToUTF8(), "cannot read the file " + missing + ": no such file");
  const TempFile good(whole);
  EXPECT_TRUE(reader.ReadFile(Name(good.Path())));
  EXPECT_TRUE(reader.LastError().IsEmpty());
}

TEST(Reader, PublicReaderForwardsAndAnswersTheHostsQuestions)
{
  const TempFile good(GoodFile());
  PRC_Reader reader;
  EXPECT_TRUE(reader.ReadFile(Name(good.Path())));
  EXPECT_EQ(reader.ReadPhaseWeight(), 90.0f);
  EXPECT_EQ(reader.FormatIdentifiers(), Base_Vector<std::uint32_t>{112});
  EXPECT_EQ(&reader.Parameters(), &static_cast<const PRC_Reader&>(reader).Parameters());
  EXPECT_EQ(reader.Parameters(), PRC_ReaderParameters());
  {
    AllocationFailure failure(0);
    EXPECT_THROW(PRC_Reader(), std::bad_alloc);
  }
}

TEST(Reader, FixturesHoldOneFileStructureWithSixSectionOffsets)
{
  for (const char* fixture : Fixtures) {
    const auto mapping = Base_FileSystemHelper::MapFileForRead(Name(DataPath(fixture)));
    PRCRM_Parser parser(mapping);
    try {
      parser.Parse();
    } catch (const PRCBase_Exception&) {
      // Entities past the header may not be readable yet; the header is.
    }
    EXPECT_EQ(parser.Context().authoring_version, 8137u) << fixture;
    EXPECT_EQ(parser.Context().file_structure_count, 1u) << fixture;
    ASSERT_EQ(parser.Descriptions().size(), 1u) << fixture;
    EXPECT_EQ(parser.Descriptions()[0].section_offsets.size(), 6u) << fixture;
  }
}

// Every length through the headers and the start of the first section, about 150 spread over the
// sections, and the last few bytes.
std::vector<std::size_t> CutLengths(std::size_t size)
{
  std::vector<std::size_t> lengths;
  const std::size_t dense = std::min<std::size_t>(size, 200);
  for (std::size_t length = 0; length < dense; ++length) {
    lengths.push_back(length);
  }
  const std::size_t step = std::max<std::size_t>(1, (size - dense) / 150);
  for (std::size_t length = dense; length < size; length += step) {
    lengths.push_back(length);
  }
  for (std::size_t back = 1; back <= 8 && back <= size; ++back) {
    lengths.push_back(size - back);
  }
  return lengths;
}

// Every fixture cut short is refused cleanly: the parser over exactly the bytes that remain (so
// that the sanitizer sees any read past them), and ReadFile over the cut file, end in a result or a
// std::exception, and no parser error escapes ReadFile.
TEST(Reader, TruncatedFixturesAreRefusedCleanly)
{
  LogCapture log(5);
  const TempFile cut;
  for (const char* fixture : Fixtures) {
    const std::vector<std::uint8_t> whole = ReadFileBytes(DataPath(fixture));
    bool wholeReads = false;
    {
      PRC_ReaderImpl reader;
      try {
        wholeReads = reader.ReadFile(Name(DataPath(fixture)));
      } catch (const std::exception&) {
      }
    }
    for (const std::size_t length : CutLengths(whole.size())) {
      const std::vector<std::uint8_t> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
      try {
        PRCRM_Parser parser(Base_ByteView(bytes.data(), bytes.size()));
        parser.Parse();
      } catch (const std::exception&) {
      }

      cut.Write(bytes);
      PRC_ReaderImpl reader;
      try {
        const bool read = reader.ReadFile(Name(cut.Path()));
        EXPECT_TRUE(!read || wholeReads) << fixture << " cut at " << length << " reads, the whole file does not";
      } catch (const std::exception& error) {
        ADD_FAILURE() << fixture << " cut at " << length << ": an error escaped: " << error.what();
      }
    }
  }
}

} // namespace
} // namespace quarn::internal::test
