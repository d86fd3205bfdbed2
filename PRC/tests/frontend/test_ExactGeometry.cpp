// Exact geometry through the reader: parts of B-rep-only files, the geometry modes of the
// parameters, and STEP written from the host model read back through Open CASCADE.

#include <ModelData_Model.hxx>
#include <ModelData_ModelSummary.hxx>
#include <ModelData_ModelVisitor.hxx>
#include <PRCTest_Support.hxx>
#include <PRC_Reader.hxx>
#include <QuarnTool_Module.hxx>
#include <QuarnTool_Step.hxx>

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace quarn::internal::test {
namespace {

// Failed reads or transfers are recorded as test failures, but the model is still returned,
// perhaps empty, so callers go on with it. `prefer` defaults to false, which leaves an item's own
// tessellation in use where it has one.
ModelData_Model Read(const std::string& path, bool exact, bool prefer = false)
{
  PRC_Reader reader;
  reader.Parameters().SetReadExactGeometry(exact);
  reader.Parameters().SetPreferExactGeometry(prefer);
  ModelData_Model model;
  EXPECT_TRUE(reader.ReadFile(Base_UTF16String(path.c_str()))) << path;
  EXPECT_TRUE(reader.Transfer(model)) << path;
  return model;
}

// Faces and box of every placed exact body, as the STEP file should hold them.
struct Placed : ModelData_ModelVisitor {
  // The flag for a first visit is ignored, so a part placed three times adds its faces, solids and
  // box three times, each under its own `world`. Only parts with a B-rep count.
  void VisitPart(const Handle(ModelData_Part) & part, const ModelData_Transformation& world, bool) override
  {
    if (const auto& brep = part->BRepRepresentation()) {
      for (const ModelData_BRepBody& body : brep->Get()) {
        // The explorer meets a shared face once for each place it is used. The shape read back
        // from STEP is walked the same way, so the two counts can be compared.
        for (TopExp_Explorer e(body.shape, TopAbs_FACE); e.More(); e.Next()) {
          ++faces;
        }
        for (TopExp_Explorer e(body.shape, TopAbs_SOLID); e.More(); e.Next()) {
          ++solids;
        }
        Bnd_Box local;
        // The two false arguments leave out triangulation and shape tolerances. The box then comes
        // from the geometry alone, which matters because the shape read back is measured without a
        // mesh.
        BRepBndLib::AddOptimal(body.shape, local, false, false);
        // Asking a void box for its limits raises an exception, so a body without extent is passed
        // over after its faces and solids are counted.
        if (local.IsVoid()) {
          continue;
        }
        double x0, y0, z0, x1, y1, z1;
        local.Get(x0, y0, z0, x1, y1, z1);
        // The bits of `c` pick the corner: 5 is binary 101 and gives x1, y0, z1. All eight are
        // transformed because a rotation can turn any of them into an extreme.
        for (int c = 0; c < 8; ++c) {
          box.Add(gp_Pnt(world.Transformed(gp_XYZ(c & 1 ? x1 : x0, c & 2 ? y1 : y0, c & 4 ? z1 : z0))));
        }
      }
    }
  }
  std::size_t faces = 0;
  std::size_t solids = 0;
  Bnd_Box box;
};

TEST(ExactGeometry, BrepOnlyFilesShowTheirPartsUnlessTessellationsAloneAreRead)
{
  const std::string sphere = DataPath("nurbs_sphere.prc");
  const ModelData_ModelSummary tessellated = ModelData_ModelSummary::Of(Read(sphere, false));
  EXPECT_EQ(tessellated.parts, 0u);
  const ModelData_ModelSummary exact = ModelData_ModelSummary::Of(Read(sphere, true));
  EXPECT_EQ(exact.parts, 1u);
  EXPECT_GT(exact.triangles, 1000u);
  ASSERT_TRUE(exact.has_box);
  // A sphere of radius about 15.5 stretched along z: the mesh's box is symmetric about the origin.
  EXPECT_NEAR(exact.box[0], -exact.box[3], 1e-3 * exact.box[3]);
  EXPECT_NEAR(exact.box[2], -exact.box[5], 1e-3 * exact.box[5]);

  // The sphere checks above need no corpus and have already run when the test skips here.
  const std::string tug = SharedPath("corpus/asyTUG3.stream-211.prc");
  if (!std::filesystem::exists(tug)) {
    GTEST_SKIP() << "no corpus";
  }
  EXPECT_EQ(ModelData_ModelSummary::Of(Read(tug, false)).parts, 0u);
  const ModelData_ModelSummary parts = ModelData_ModelSummary::Of(Read(tug, true));
  EXPECT_GE(parts.parts, 1u);
  EXPECT_GT(parts.triangles, 1000u);
  ASSERT_TRUE(parts.has_box);
  // The box holds three minima and then three maxima, so axis 1 spans box[4] - box[1].
  for (int axis = 0; axis < 3; ++axis) {
    const double size = parts.box[axis + 3] - parts.box[axis];
    EXPECT_GT(size, 0.1) << axis;
    EXPECT_LT(size, 1000) << axis;
  }
}

TEST(ExactGeometry, PreferringExactGeometryMeshesItemsThatHaveATessellationToo)
{
  const std::string path = SharedPath("corpus/Release-to-Manufacturing_Prendergast.stream-6.prc");
  if (!std::filesystem::exists(path)) {
    GTEST_SKIP() << "no corpus";
  }
  const ModelData_ModelSummary own = ModelData_ModelSummary::Of(Read(path, true, false));
  const ModelData_ModelSummary tessellationOnly = ModelData_ModelSummary::Of(Read(path, false));
  EXPECT_EQ(own.triangles, tessellationOnly.triangles) << "auto keeps the file's own meshes";
  const ModelData_ModelSummary meshed = ModelData_ModelSummary::Of(Read(path, true, true));
  // A different triangle count shows that the meshes were made anew, and the equal part count
  // below shows that nothing else was gained or lost by it.
  EXPECT_NE(meshed.triangles, own.triangles);
  EXPECT_EQ(meshed.parts, own.parts);
}

// Writes the model at `path` as STEP, reads that file back and compares faces, solids and box with
// those collected by `Placed`. A failed ASSERT leaves only this function, so the calling test
// carries on.
void ExpectStepRoundTrip(const std::string& path)
{
  SCOPED_TRACE(path);
  const ModelData_Model model = Read(path, true);
  Placed expected;
  model.Accept(expected);
  // Without this a model with no exact bodies would pass the count comparisons below as zero
  // against zero.
  ASSERT_GT(expected.faces, 0u);

  // One name per process and file: suites of other build trees may run this test at the same time.
  const std::string step =
      (std::filesystem::temp_directory_path() /
       ("quarn-round-trip-" + std::to_string(getpid()) + "-" + std::filesystem::path(path).stem().string() + ".step"))
          .string();
  tool::QuarnTool_SetModuleDirectory(QUARN_STEP_MODULE_DIR);
  const tool::QuarnTool_StepFigures written = tool::QuarnTool_WriteStep({{"model", model}}, step);
  EXPECT_GT(written.exact_parts, 0u);

  // Read back in millimetres: the file's lengths then come back times the model's unit.
  Interface_Static::SetCVal("xstep.cascade.unit", "MM");
  const double unit = model.LengthUnit();
  STEPControl_Reader reader;
  ASSERT_EQ(reader.ReadFile(step.c_str()), IFSelect_RetDone);
  // The roots must be transferred before `OneShape` has a result; several roots come back joined
  // in one compound. The file is no longer needed after that and can be removed.
  reader.TransferRoots();
  const TopoDS_Shape back = reader.OneShape();
  std::filesystem::remove(step);
  std::size_t faces = 0;
  for (TopExp_Explorer e(back, TopAbs_FACE); e.More(); e.Next()) {
    ++faces;
  }
  EXPECT_EQ(faces, expected.faces);
  std::size_t solids = 0;
  for (TopExp_Explorer e(back, TopAbs_SOLID); e.More(); e.Next()) {
    ++solids;
  }
  EXPECT_EQ(solids, expected.solids);
  Bnd_Box box;
  BRepBndLib::AddOptimal(back, box, false, false);
  ASSERT_FALSE(box.IsVoid());
  // The tolerance follows the box's diagonal in millimetres: a 3 by 4 by 12 box with unit 1 has
  // diagonal 13, so each corner coordinate may differ by 0.013.
  const double size = std::sqrt(expected.box.SquareExtent()) * unit;
  // `Coord` counts axes from 1, unlike the box array of the model summary, which starts at 0.
  for (int axis = 1; axis <= 3; ++axis) {
    EXPECT_NEAR(box.CornerMin().Coord(axis), expected.box.CornerMin().Coord(axis) * unit, 1e-3 * size) << axis;
    EXPECT_NEAR(box.CornerMax().Coord(axis), expected.box.CornerMax().Coord(axis) * unit, 1e-3 * size) << axis;
  }
}

TEST(ExactGeometry, StepReadsBackWithTheSameFacesAndBox)
{
  ExpectStepRoundTrip(DataPath("nurbs_sphere.prc"));
  const std::string corpus = SharedPath("corpus/asyTUG3.stream-211.prc");
  if (!std::filesystem::exists(corpus)) {
    GTEST_SKIP() << "no corpus";
  }
  ExpectStepRoundTrip(corpus);
}

} // namespace
} // namespace quarn::internal::test
