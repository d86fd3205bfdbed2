// STEP a CAD system keeps: exact bodies written as solids where their shells close, with the colours
// their items show, and tessellations as faces of poly loops (solids where they close), read back
// through Open CASCADE's XCAF reader into as many solids, faces and colours.

#include <ModelData_BRepRepresentation.hxx>
#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_Model.hxx>
#include <ModelData_ModelVisitor.hxx>
#include <ModelData_Part.hxx>
#include <PRCTest_Support.hxx>
#include <PRC_Reader.hxx>
#include <QuarnTool_Module.hxx>
#include <QuarnTool_Step.hxx>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Interface_Static.hxx>
#include <Quantity_Color.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

namespace quarn::internal::test {
namespace {

using Colour = std::tuple<int, int, int>;

Colour Key(const Quantity_Color& c)
{
  return {static_cast<int>(std::lround(c.Red() * 255)), static_cast<int>(std::lround(c.Green() * 255)),
          static_cast<int>(std::lround(c.Blue() * 255))};
}

// Solids and body colours of the model's parts, once per part.
struct Written : ModelData_ModelVisitor {
  void VisitPart(const Handle(ModelData_Part) & part, const ModelData_Transformation&, bool first) override
  {
    if (!first || !part->BRepRepresentation()) {
      return;
    }
    for (const ModelData_BRepBody& body : part->BRepRepresentation()->Get()) {
      for (TopExp_Explorer e(body.shape, TopAbs_SOLID); e.More(); e.Next()) {
        ++solids;
      }
      ModelData_Color c;
      if (body.appearance.ToColor(c)) {
        colours.insert(Key(Quantity_Color(c.Red(), c.Green(), c.Blue(), Quantity_TOC_sRGB)));
      }
    }
  }
  std::size_t solids = 0;
  std::set<Colour> colours;
};

TEST(ExactGeometry, StepReadsBackSolidsAndColours)
{
  std::vector<const char*> names = {"pmi_sample.stream-23.prc"}; // a compressed body, one solid
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  names.push_back("nist_ftc_assembly_7-8-9-10.stream-1158.prc"); // nine plain bodies, colours (minutes under ASan)
#endif
  for (const char* name : names) {
    const std::string path = SharedPath(std::string("corpus/") + name);
    if (!std::filesystem::exists(path)) {
      GTEST_SKIP() << "no corpus";
    }
    SCOPED_TRACE(name);
    PRC_Reader reader;
    ModelData_Model model;
    ASSERT_TRUE(reader.ReadFile(Base_UTF16String(path.c_str())));
    ASSERT_TRUE(reader.Transfer(model));
    Written written;
    model.Accept(written);
    EXPECT_GT(written.solids, 0u);

    const std::string step = (std::filesystem::temp_directory_path() /
                              ("quarn-solids-" + std::to_string(getpid()) + "-" + std::string(name) + ".step"))
                                 .string();
    tool::QuarnTool_SetModuleDirectory(QUARN_STEP_MODULE_DIR);
    const tool::QuarnTool_StepFigures figures = tool::QuarnTool_WriteStep({{"model", model}}, step);
    EXPECT_GT(figures.exact_parts, 0u);

    Handle(TDocStd_Document) document;
    XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", document);
    STEPCAFControl_Reader back;
    back.SetColorMode(true);
    ASSERT_EQ(back.ReadFile(step.c_str()), IFSelect_RetDone);
    ASSERT_TRUE(back.Transfer(document));
    std::filesystem::remove(step);
    const Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(document->Main());
    const Handle(XCAFDoc_ColorTool) colours = XCAFDoc_DocumentTool::ColorTool(document->Main());
    TDF_LabelSequence free;
    shapes->GetFreeShapes(free);
    std::size_t solids = 0;
    for (int i = 1; i <= free.Length(); ++i) {
      for (TopExp_Explorer e(XCAFDoc_ShapeTool::GetShape(free.Value(i)), TopAbs_SOLID); e.More(); e.Next()) {
        ++solids;
      }
    }
    // Instances repeat a part's solids in the assembly; the parts' own shapes count them once.
    TDF_LabelSequence all;
    shapes->GetShapes(all);
    std::size_t partSolids = 0;
    std::set<Colour> read;
    for (int i = 1; i <= all.Length(); ++i) {
      const TDF_Label& label = all.Value(i);
      if (XCAFDoc_ShapeTool::IsSimpleShape(label)) {
        for (TopExp_Explorer e(XCAFDoc_ShapeTool::GetShape(label), TopAbs_SOLID); e.More(); e.Next()) {
          ++partSolids;
        }
      }
      Quantity_Color c;
      if (colours->GetColor(label, XCAFDoc_ColorSurf, c) || colours->GetColor(label, XCAFDoc_ColorGen, c)) {
        read.insert(Key(c));
      }
    }
    EXPECT_GE(solids, partSolids);
    EXPECT_EQ(partSolids, written.solids);
    EXPECT_EQ(read, written.colours);
    XCAFApp_Application::GetApplication()->Close(document);
  }
}

// The triangles of the model's parts, once per part: how many have a plane, and their area.
struct Triangles : ModelData_ModelVisitor {
  void VisitPart(const Handle(ModelData_Part) & part, const ModelData_Transformation&, bool first) override
  {
    if (!first) {
      return;
    }
    for (const ModelData_PolyRepresentation& representation : part->Representations()) {
      for (const ModelData_PolyVertexSet& set : representation.Get()) {
        const ModelData_IndexedTriangleSet triangles(set);
        for (std::size_t t = 0; !triangles.IsNull() && t < triangles.NumberOfTriangles(); ++t) {
          std::int32_t a = 0, b = 0, c = 0;
          triangles.Triangle(t, a, b, c);
          const gp_XYZ pa = triangles.Point(static_cast<std::size_t>(a));
          const double twice = (triangles.Point(static_cast<std::size_t>(b)) - pa)
                                   .Crossed(triangles.Point(static_cast<std::size_t>(c)) - pa)
                                   .Modulus();
          count += twice > 0 ? 1 : 0;
          area += twice / 2;
        }
      }
    }
  }
  std::size_t count = 0;
  double area = 0;
};

// Parts of tessellations alone: each triangle is one planar face, the closed sets solids that face out,
// the open ones shells, with the area of the triangles; STEP's own files of closed sets only are
// faceted B-rep.
TEST(ExactGeometry, StepReadsBackTessellationsAsFacesOfPolyLoops)
{
  struct Case {
    std::string path;
    std::size_t solids;
    bool faceted; // FACETED_BREP, else shells (and solids) of the general form
  };
  std::vector<Case> cases = {{DataPath("triangles.prc"), 0, false}, // one open set
                             {DataPath("groups.prc"), 2, true}};    // two closed sets
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // 413 open sets, 103,547 triangles with a plane (a minute and 265 MB when each was a face of edges).
  cases.push_back({SharedPath("corpus/3D_PDF_PROSTEP-Camera_Features-1.stream-134.prc"), 0, false});
#endif
  for (const Case& c : cases) {
    if (!std::filesystem::exists(c.path)) {
      continue;
    }
    SCOPED_TRACE(c.path);
    PRC_Reader reader;
    ModelData_Model model;
    ASSERT_TRUE(reader.ReadFile(Base_UTF16String(c.path.c_str())));
    ASSERT_TRUE(reader.Transfer(model));
    Triangles triangles;
    model.Accept(triangles);

    const std::string step =
        (std::filesystem::temp_directory_path() / ("quarn-facets-" + std::to_string(getpid()) + ".step")).string();
    tool::QuarnTool_SetModuleDirectory(QUARN_STEP_MODULE_DIR);
    const tool::QuarnTool_StepFigures figures = tool::QuarnTool_WriteStep({{"model", model}}, step);
    EXPECT_EQ(figures.faces, triangles.count);
    EXPECT_EQ(figures.exact_parts, 0u);

    std::string text;
    {
      std::ifstream in(step);
      text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(text.find("FACETED_BREP(") != std::string::npos, c.faceted);
    EXPECT_EQ(text.find("EDGE_CURVE("), std::string::npos) << "no face of the sets is one of edges";

    Handle(TDocStd_Document) document;
    XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", document);
    STEPCAFControl_Reader back;
    ASSERT_EQ(back.ReadFile(step.c_str()), IFSelect_RetDone);
    ASSERT_TRUE(back.Transfer(document));
    std::filesystem::remove(step);
    TDF_LabelSequence all;
    XCAFDoc_DocumentTool::ShapeTool(document->Main())->GetShapes(all);
    std::size_t faces = 0;
    std::size_t solids = 0;
    double area = 0;
    for (int i = 1; i <= all.Length(); ++i) {
      if (!XCAFDoc_ShapeTool::IsSimpleShape(all.Value(i))) {
        continue;
      }
      const TopoDS_Shape shape = XCAFDoc_ShapeTool::GetShape(all.Value(i));
      for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
        ++faces;
      }
      for (TopExp_Explorer e(shape, TopAbs_SOLID); e.More(); e.Next()) {
        ++solids;
        GProp_GProps volume;
        BRepGProp::VolumeProperties(e.Current(), volume);
        EXPECT_GT(volume.Mass(), 0) << "a solid faces out";
      }
      GProp_GProps surface;
      BRepGProp::SurfaceProperties(shape, surface);
      area += surface.Mass();
    }
    XCAFApp_Application::GetApplication()->Close(document);
    EXPECT_EQ(faces, triangles.count);
    EXPECT_EQ(solids, c.solids);
    // Read back in millimetres, or in the model's unit where STEP names it.
    const double unit = model.LengthUnit();
    const double scale = std::abs(unit - 1) < 1e-12 ? 1 : unit * unit;
    EXPECT_NEAR(area, triangles.area * scale, 1e-6 * area);
  }
}

} // namespace
} // namespace quarn::internal::test
