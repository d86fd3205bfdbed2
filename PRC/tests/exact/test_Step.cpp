// STEP a CAD system keeps: exact bodies written as solids where their shells close, with the colours
// their items show, read back through Open CASCADE's XCAF reader into as many solids and colours.

#include <ModelData_BRepRepresentation.hxx>
#include <ModelData_Model.hxx>
#include <ModelData_ModelVisitor.hxx>
#include <ModelData_Part.hxx>
#include <PRCTest_Support.hxx>
#include <PRC_Reader.hxx>
#include <QuarnTool_Module.hxx>
#include <QuarnTool_Step.hxx>

#include <Interface_Static.hxx>
#include <Quantity_Color.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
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

} // namespace
} // namespace quarn::internal::test
