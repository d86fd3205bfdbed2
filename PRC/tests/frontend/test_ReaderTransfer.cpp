/*
 * Runs PRC_Reader from ReadFile to Transfer and checks what arrives in the ModelData_Model. Two
 * tests read the fixture groups.prc and judge the result by its ModelData_ModelSummary; the third
 * writes a file of its own and reads it back.
 */
#include <ModelData_Model.hxx>
#include <ModelData_ModelSummary.hxx>
#include <PRCTest_FileBuilder.hxx>
#include <PRCTest_Support.hxx>
#include <PRC_Reader.hxx>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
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

TEST(ReaderTransfer, UnitScaleOfTheParametersScalesTheWholeModel)
{
  std::array<double, 6> boxes[2];
  for (int i = 0; i < 2; ++i) {
    PRC_Reader reader;
    // A fresh reader and model for each scale keep the two runs independent, so the boxes differ
    // by the scale alone.
    reader.Parameters().SetUnitScale(i == 0 ? 1.0 : 2.5);
    ASSERT_TRUE(reader.ReadFile(Base_UTF16String(DataPath("groups.prc").c_str())));
    ModelData_Model model;
    ASSERT_TRUE(reader.Transfer(model));
    const ModelData_ModelSummary summary = ModelData_ModelSummary::Of(model);
    ASSERT_TRUE(summary.has_box);
    boxes[i] = summary.box;
  }
  for (int k = 0; k < 6; ++k) {
    // The tolerance is 1e-9 at a coordinate of 0 and grows with its size, to about 1e-6 at 1000.
    EXPECT_NEAR(boxes[1][k], 2.5 * boxes[0][k], 1e-9 * (1 + std::abs(boxes[0][k]))) << k;
  }
}

TEST(ReaderTransfer, FileStructuresWithoutTreesTransferToAnEmptyModel)
{
  FileStructureLayout layout;
  layout.tree = BitWriter();
  layout.tree.Typed(2022).Double(1).Double(2).Double(3); // a tree section holding no tree
  const std::vector<std::uint8_t> bytes = FileBuilder().Add(std::move(layout)).Build();
  const std::string path = ::testing::TempDir() + "no_tree.prc";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before ReadFile opens it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  PRC_Reader reader;
  ASSERT_TRUE(reader.ReadFile(Base_UTF16String(path.c_str())));
  ModelData_Model model;
  EXPECT_TRUE(reader.Transfer(model));
  EXPECT_TRUE(model.Roots().empty());
  std::remove(path.c_str());
}

} // namespace
} // namespace quarn::internal::test
