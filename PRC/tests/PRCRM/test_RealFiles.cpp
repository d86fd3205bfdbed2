// Reading of real files: the Asymptote fixtures of the repository and, when present beside the
// project, the corpus of PRC streams taken from published 3D PDF documents.

#include <Base_Exception.hxx>
#include <Base_ReaderParametersImpl.hxx>
#include <ModelData_Model.hxx>
#include <ModelData_ModelSummary.hxx>
#include <PRCBase_Exception.hxx>
#include <PRCModelG_Transfer.hxx>
#include <PRCRM_Parser.hxx>
#include <PRCTest_Support.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

} // namespace
} // namespace quarn::internal::test
