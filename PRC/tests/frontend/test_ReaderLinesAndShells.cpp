// Through the host reader, on the corpus: the lines and points of real files with their counts checked
// against a decoding of the wire tessellations and point sets apart from the reader, the datum items of
// one file named after their items, and the inward-wound shells of another turned outward.

#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_Model.hxx>
#include <ModelData_ModelSummary.hxx>
#include <ModelData_ShellOrientation.hxx>
#include <PRCTest_Support.hxx>
#include <PRC_Reader.hxx>

#include <TCollection_AsciiString.hxx>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace quarn::internal::test {
namespace {

TEST(ReaderLinesAndShells, CorpusFilesGiveTheirLinesPointsNamesAndOutwardShells)
{
  struct Case {
    const char* file;
    std::size_t polyline_sets;
    std::size_t polylines;
    std::size_t polyline_points;
    std::size_t point_sets;
    std::size_t reversed; // of every triangle set
    std::size_t triangle_sets;
  };
  const Case cases[] = {
      // Thirteen poly-wires without wire indices (one polyline each) and thirty single-point sets beside
      // fourteen triangle sets.
      {"21787509_A1-PMI_Test_Tray_Handle.stream-51.prc", 13, 13, 41, 30, 0, 14},
      // Sixty-one curves with their wire tessellations and six poly-wires of three wires each.
      {"Elysium_PDQ_Report_FAIL.stream-1320.prc", 67, 79, 510, 0, 0, 16},
      // Every mesh of the flange is closed and wound inward.
      {"3D-PDF-Example_FEA_Flange.stream-14.prc", 0, 0, 0, 0, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = SharedPath(std::string("corpus/") + c.file);
    if (!std::ifstream(path)) {
      GTEST_SKIP() << "no corpus at " << SharedPath("corpus");
    }
    PRC_Reader reader;
    ASSERT_TRUE(reader.ReadFile(Base_UTF16String(path.c_str())));
    ModelData_Model model;
    ASSERT_TRUE(reader.Transfer(model));
    const ModelData_ModelSummary summary = ModelData_ModelSummary::Of(model);
    EXPECT_EQ(summary.polyline_sets, c.polyline_sets);
    EXPECT_EQ(summary.polylines, c.polylines);
    EXPECT_EQ(summary.polyline_points, c.polyline_points);
    EXPECT_EQ(summary.point_sets, c.point_sets);
    EXPECT_EQ(summary.point_set_points, c.point_sets); // one point each
    EXPECT_EQ(summary.meshes, c.triangle_sets);
    EXPECT_EQ(summary.reversed_triangle_sets, c.reversed);
    for (const auto& meshes : summary.distinct_part_meshes) {
      for (const ModelData_MeshSummary& mesh : meshes) {
        const ModelData_IndexedTriangleSet set(mesh.set);
        EXPECT_NE(ModelData_ShellFacingOf(set), ModelData_ShellFacing::Inward);
      }
    }
  }
}

TEST(ReaderLinesAndShells, DatumItemsAreNamedAfterTheirItems)
{
  const std::string path = SharedPath("corpus/21787509_A1-PMI_Test_Tray_Handle.stream-51.prc");
  if (!std::ifstream(path)) {
    GTEST_SKIP() << "no corpus at " << SharedPath("corpus");
  }
  PRC_Reader reader;
  ASSERT_TRUE(reader.ReadFile(Base_UTF16String(path.c_str())));
  ModelData_Model model;
  ASSERT_TRUE(reader.Transfer(model));
  const ModelData_ModelSummary summary = ModelData_ModelSummary::Of(model);
  ASSERT_EQ(summary.distinct_part_meshes.size(), 1u);
  // The three datum planes are open poly B-rep models, the only named triangle sets; the file marks them
  // as nothing else, so they are not construction geometry.
  std::set<std::string> names;
  for (const ModelData_MeshSummary& mesh : summary.distinct_part_meshes[0]) {
    if (mesh.set.Name().Length() > 0) {
      names.insert(TCollection_AsciiString(mesh.set.Name()).ToCString());
    }
    EXPECT_FALSE(mesh.set.IsConstruction());
  }
  EXPECT_EQ(names, (std::set<std::string>{"A(9)", "7,65(34)", "E(26)"}));
  // Fifteen of the points are named datum targets.
  std::size_t namedPoints = 0;
  for (const ModelData_LineSetSummary& line : summary.distinct_part_line_sets[0]) {
    namedPoints += line.is_point_set && line.set.Name().Length() > 0 ? 1 : 0;
  }
  EXPECT_EQ(namedPoints, 15u);
}

} // namespace
} // namespace quarn::internal::test
