/*
 * Runs PRC data through the host reader end to end: ReadFile takes a path and Transfer then fills
 * a ModelData_Model. One test reads a fixture from disk and checks its totals. The other builds
 * its bytes in memory and saves them to the temporary directory first, because the reader is given
 * a path.
 */
#include <ModelData_Model.hxx>
#include <ModelData_ModelSummary.hxx>
#include <PRCTest_FileBuilder.hxx>
#include <PRCTest_Support.hxx>
#include <PRC_Reader.hxx>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace quarn::internal::test {
namespace {

TEST(ReaderTransfer, ReadsAndTransfersAFixtureThroughTheHostReader)
{
  PRC_Reader reader;
  ASSERT_TRUE(reader.ReadFile(Base_UTF16String(DataPath("groups.prc").c_str())));
  ModelData_Model model;
  ASSERT_TRUE(reader.Transfer(model));
  const ModelData_ModelSummary summary = ModelData_ModelSummary::Of(model);
  EXPECT_EQ(summary.parts, 2u);
  EXPECT_EQ(summary.triangles, 24u);
  EXPECT_EQ(summary.points, 16u);
  EXPECT_TRUE(model.IsComplete());
}

TEST(ReaderTransfer, FileStructuresWithoutTreesTransferToAnEmptyModel)
{
  FileStructureLayout layout;
  // A fresh writer discards the default tree content, so the values written next are the whole
  // section.
  layout.tree = BitWriter();
  layout.tree.Typed(2022).Double(1).Double(2).Double(3); // a tree section holding no tree
  const std::vector<std::uint8_t> bytes = FileBuilder().Add(std::move(layout)).Build();
  const std::string path = ::testing::TempDir() + "no_tree.prc";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before ReadFile opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  PRC_Reader reader;
  ASSERT_TRUE(reader.ReadFile(Base_UTF16String(path.c_str())));
  ModelData_Model model;
  EXPECT_TRUE(reader.Transfer(model));
  EXPECT_TRUE(model.Roots().empty());
  std::remove(path.c_str());
}

} // namespace
} // namespace quarn::internal::test
