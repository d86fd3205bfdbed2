// Reading of real files: the Asymptote fixtures of the repository and, when present beside the
// project, the corpus of PRC streams taken from published 3D PDF documents.

#include <Base_Exception.hxx>
#include <Base_ReaderParametersImpl.hxx>
#include <ModelData_Model.hxx>
#include <ModelData_ModelSummary.hxx>
#include <PRCBase_Exception.hxx>
#include <PRCBase_VoidEntityVisitor.hxx>
#include <PRCModelG_Transfer.hxx>
#include <PRCRM_Parser.hxx>
#include <PRCSchema_RI_BrepModel.hxx>
#include <PRCTest_Support.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>

namespace quarn::internal::test {
namespace {

// Every section that was read was consumed up to its final byte: what is left are zero bits of padding.
void ExpectSectionsConsumed(const PRCBase_Model& model, const std::string& name)
{
  const char* sections[3] = {"globals", "tree", "tessellation"};
  for (std::size_t i = 0; i < model.file_structures.size(); ++i) {
    for (int s = 0; s < 3; ++s) {
      const PRCBase_SectionReport& r = model.file_structures[i].sections[s];
      if (!r.read) {
        continue;
      }
      EXPECT_FALSE(r.ones_left) << name << ": file structure " << i << ", " << sections[s] << " section, "
                                << r.bits_left << " bits left";
    }
  }
}

class FixtureReading : public ::testing::TestWithParam<const char*>
{
};

TEST_P(FixtureReading, EverySectionIsConsumedToItsLastByte)
{
  const std::vector<std::uint8_t> file = ReadFileBytes(DataPath(GetParam()));
  PRCRM_Parser parser(Base_ByteView(file.data(), file.size()));
  const auto model = parser.Parse();
  ASSERT_TRUE(model);
  EXPECT_EQ(parser.Context().authoring_version, 8137u);
  ASSERT_EQ(model->file_structures.size(), 1u);
  ASSERT_EQ(parser.Descriptions()[0].section_count, 6u);
  // This writer flushes its last byte even when the data ends on a byte boundary, which leaves one
  // whole zero byte: reading ends in the final data byte or right before that flushed one.
  for (const PRCBase_SectionReport& r : model->file_structures[0].sections) {
    EXPECT_TRUE(r.read);
    EXPECT_LE(r.bits_left, 8u) << GetParam();
  }
  ExpectSectionsConsumed(*model, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Asymptote, FixtureReading,
                         ::testing::Values("triangles.prc", "tess_cube.prc", "groups.prc", "vertex_colors.prc",
                                           "material_opacity.prc", "nurbs_sphere.prc", "wire.prc"),
                         [](const auto& info) {
                           std::string n = info.param;
                           return n.substr(0, n.find('.'));
                         });

struct CorpusEntry {
  std::string file;
  bool refused;
  std::uint32_t file_structures;
  std::uint32_t authoring;
};

std::vector<CorpusEntry> CorpusManifest()
{
  std::vector<CorpusEntry> entries;
  std::ifstream in(SharedPath("corpus/MANIFEST.md"));
  const std::regex row(
      R"(^\|\s*(\S+\.prc)\s*\|\s*\d+\s*\|\s*(reads|refused)\s*\|\s*(\d+)\s*\|\s*\w+\s*\|\s*(\d+)\s*\|)");
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_search(line, m, row)) {
      entries.push_back({m[1], m[2] == "refused", static_cast<std::uint32_t>(std::stoul(m[3])),
                         static_cast<std::uint32_t>(std::stoul(m[4]))});
    }
  }
  return entries;
}

// `refused` in the manifest: the file holds compressed tessellations, which the reader refused before it
// decoded them; now every file reads, and those are refused only when compressed tessellations are not
// to be read.
TEST(Corpus, EveryFileReadsAndThoseWithCompressedTessellationsAreRefusedOnRequest)
{
  const std::vector<CorpusEntry> entries = CorpusManifest();
  if (entries.empty()) {
    GTEST_SKIP() << "no corpus at " << SharedPath("corpus");
  }
  for (const CorpusEntry& entry : entries) {
    SCOPED_TRACE(entry.file);
    const std::vector<std::uint8_t> file = ReadFileBytes(SharedPath("corpus/" + entry.file));
    PRCRM_Parser parser(Base_ByteView(file.data(), file.size()));
    try {
      const auto model = parser.Parse();
      ASSERT_TRUE(model);
      EXPECT_EQ(model->file_structures.size(), entry.file_structures);
      EXPECT_EQ(parser.Context().authoring_version, entry.authoring);
      ExpectSectionsConsumed(*model, entry.file);
      ModelData_Model host;
      Base_ProgressStatus status;
      ASSERT_TRUE(PRCModelG_Transfer(model, host, status, Base_ReaderParametersImpl()));
      EXPECT_FALSE(host.Roots().empty());
      ModelData_ModelSummary::Of(host); // feeds every mesh
    } catch (const BaseError_UnsupportedFileVariant&) {
      ADD_FAILURE() << "refused although compressed tessellations are read";
    } catch (const PRCBase_Exception& e) {
      ADD_FAILURE() << e.what();
    }
    PRCRM_Parser refusing(Base_ByteView(file.data(), file.size()));
    refusing.Context().read_compressed_tessellations = false;
    try {
      refusing.Parse();
      EXPECT_FALSE(entry.refused) << "read although it holds a compressed tessellation";
    } catch (const BaseError_UnsupportedFileVariant&) {
      EXPECT_TRUE(entry.refused) << "refused as a compressed-tessellation file";
      ExpectSectionsConsumed(*refusing.Model(), entry.file);
    }
  }
}

class BrepItemCounter : public PRCBase_VoidEntityVisitor<1>
{
public:
  using PRCBase_VoidEntityVisitor<1>::VisitEnter;
  bool VisitEnter(const PRCSchema_RI_BrepModel& item) override
  {
    ++items;
    linked += item.body ? 1 : 0;
    return false;
  }
  int items = 0;
  int linked = 0;
};

// The geometry sections read to their end, with nothing but zero padding after them, except where
// they stop at a compressed B-rep body; the rest of the file reads all the same.
TEST(Corpus, GeometrySectionsReadToTheirEndOrStopAtACompressedBody)
{
  const std::vector<CorpusEntry> entries = CorpusManifest();
  if (entries.empty()) {
    GTEST_SKIP() << "no corpus at " << SharedPath("corpus");
  }
  int complete = 0;
  int compressed = 0;
  for (const CorpusEntry& entry : entries) {
    if (entry.refused) {
      continue;
    }
    SCOPED_TRACE(entry.file);
    const std::vector<std::uint8_t> file = ReadFileBytes(SharedPath("corpus/" + entry.file));
    PRCRM_Parser parser(Base_ByteView(file.data(), file.size()));
    parser.SetReadGeometry(true);
    const auto model = parser.Parse();
    ASSERT_TRUE(model);
    ExpectSectionsConsumed(*model, entry.file);
    bool stoppedAtCompressed = false;
    for (const PRCBase_FileStructureRecord& record : model->file_structures) {
      if (record.geometry_report.read) {
        EXPECT_FALSE(record.geometry_report.ones_left) << record.geometry_report.bits_left << " bits left";
      } else if (!record.geometry_stop.empty()) {
        EXPECT_NE(record.geometry_stop.find("compressed B-rep body"), Base_String::npos) << record.geometry_stop;
        stoppedAtCompressed = true;
      }
    }
    ++(stoppedAtCompressed ? compressed : complete);
    if (entry.file.rfind("nist_ftc_assembly_7-8-9-10", 0) == 0) {
      BrepItemCounter counter;
      AcceptEveryPartDefinition(*model, counter);
      EXPECT_GT(counter.items, 0);
      EXPECT_EQ(counter.linked, counter.items); // every B-rep item names a body that was read
    }
  }
  std::cout << complete << " files read their geometry to its end, " << compressed << " stop at a compressed body\n";
}

} // namespace
} // namespace quarn::internal::test
