// The product manufacturing information of the corpus files that carry it, read through the reader:
// annotation, leader, drawing, text, view and attribute counts, each explained against the figures
// the markup note measured with an independent decoder; every text with a font, every camera with a
// frame, no tessellation left undrawn.

#include <ModelData_AnnotationSummary.hxx>
#include <ModelData_Model.hxx>
#include <ModelData_ModelSummary.hxx>
#include <ModelData_ModelVisitor.hxx>
#include <PRCTest_Support.hxx>
#include <PRC_Reader.hxx>
#include <QuarnTest_Helpers.hxx>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <unordered_set>

namespace quarn::internal::test {
namespace {

struct Expected {
  const char* file;
  std::size_t annotations, leaders, polylines, triangles, texts, empty_texts, views, cameras, default_views, attributes;
  // Annotations with content in the model's space, and those near the model (NoBox: not checked).
  std::size_t placed = 0, near_box = NoBox;
  static constexpr std::size_t NoBox = ~std::size_t(0);
};

// Against the note's table: annotations are the markups (each markup's leaders, those it names and
// those they name in turn, are its own: no leader is left over); polylines leave out those of fewer
// than two points, which draw nothing (2 in the tray handle, 7 in the NX file, of the note's 430 and
// 1 184); triangles are the note's triangles plus its polygons, every one of which has three points in
// these files; empty texts are those whose string the file leaves empty. Views and cameras are all
// the PRC streams hold: one view in the camera-feature file, seven in the snapshot file. Attributes
// are those of instances, assemblies and parts; the Parker file's only attributes are the PRC version
// on its model file and globals, which no element carries. Near the model's box: as many as the note
// found near their holder's own geometry, a finer test (its two others in the Template file draw only
// in screen blocks, and are not placed here).
const Expected kFiles[] = {
    {"21787509_A1-PMI_Test_Tray_Handle.stream-51.prc", 35, 0, 428, 26, 0, 0, 3, 3, 1, 45, 35, 35},
    {"Bracket-with-PMI.attachment-Bracket_Shock_PMI_data.stream-12.prc", 23, 32, 110, 20, 176, 4, 4, 0, 0, 11},
    {"pmi_sample.stream-23.prc", 23, 32, 110, 20, 176, 4, 2, 0, 0, 3},
    {"Native-NX-PMI-TDP-Complete.stream-1812.prc", 74, 0, 1177, 0, 0, 0, 12, 12, 1, 69, 71, 71},
    {"MBD_Demo_v10.stream-48.prc", 95, 0, 323, 114, 76, 0, 0, 0, 0, 108, 95, 95},
    {"nist_ftc_assembly_7-8-9-10.stream-1158.prc", 81, 0, 590, 3554, 826, 0, 8, 8, 1, 0, 81, 56},
    {"Model_Viewer.stream-256.prc", 9, 0, 2739, 693, 0, 0, 5, 5, 0, 86, 9, 9},
    {"Release-to-Manufacturing_Prendergast.stream-6.prc", 107, 76, 354, 0, 255, 23, 39, 10, 0, 11, 106, 105},
    {"Template_DesignChangeNotification_Template_Final.stream-342.prc", 43, 63, 192, 0, 153, 10, 8, 4, 0, 21, 41, 41},
    {"3D_PDF_PROSTEP-Camera_Features-1.stream-134.prc", 0, 0, 0, 0, 0, 0, 1, 1, 0, 1},
    {"3D_interactive_PDF_with_eBOM_and_snapshots.stream-2758.prc", 0, 0, 0, 0, 0, 0, 7, 7, 0, 2},
    {"Parker_2812856_eng_tds.stream-8.prc", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// Every text and camera of the distinct annotations and views.
class Checker : public ModelData_ModelVisitor
{
public:
  bool VisitEnter(const Handle(ModelData_Instance) & instance, const ModelData_Transformation&, bool first) override
  {
    return Check(*instance, first);
  }
  bool VisitEnter(const Handle(ModelData_Assembly) & assembly, const ModelData_Transformation&, bool first) override
  {
    return Check(*assembly, first);
  }
  void VisitPart(const Handle(ModelData_Part) & part, const ModelData_Transformation&, bool first) override
  {
    Check(*part, first);
  }

  std::size_t texts_without_string = 0;
  std::size_t texts_without_font = 0;
  std::size_t cameras_without_frame = 0;

private:
  void Texts(const ModelData_AnnotationDrawing& drawing)
  {
    for (const ModelData_AnnotationText& text : drawing.Texts()) {
      texts_without_string += text.text.IsEmpty() ? 1 : 0;
      texts_without_font += text.font_name.IsEmpty() ? 1 : 0;
    }
  }

  bool Check(const ModelData_ElementTarget& element, bool first)
  {
    if (!first) {
      return false;
    }
    for (const Handle(ModelData_Annotation) & annotation : element.Annotations()) {
      if (mySeen.insert(annotation.get()).second) {
        Texts(annotation->Drawing());
        for (const ModelData_AnnotationLeader& leader : annotation->Leaders()) {
          Texts(leader.drawing);
        }
      }
    }
    for (const Handle(ModelData_View) & view : element.Views()) {
      gp_XYZ right, up, forward;
      if (mySeen.insert(view.get()).second && view->Camera() && !view->Camera()->Frame(right, up, forward)) {
        ++cameras_without_frame;
      }
    }
    return true;
  }

  std::unordered_set<const Standard_Transient*> mySeen;
};

// Annotations placed with model-space content, and those whose centre lies within half a diagonal of the
// model's box: where the host model puts them (the assembly of an occurrence, a part) places them as the
// note's decoder placed them, against each markup's own holder.
class Placement : public ModelData_ModelVisitor
{
public:
  explicit Placement(const std::array<double, 6>& box) : myBox(box)
  {
    myMargin = std::hypot(box[3] - box[0], box[4] - box[1], box[5] - box[2]) / 2;
  }
  bool VisitEnter(const Handle(ModelData_Assembly) & assembly, const ModelData_Transformation& world, bool) override
  {
    Place(*assembly, world);
    return true;
  }
  void VisitPart(const Handle(ModelData_Part) & part, const ModelData_Transformation& world, bool) override
  {
    Place(*part, world);
  }

  std::size_t placed = 0;
  std::size_t near = 0;

private:
  void Place(const ModelData_ElementTarget& element, const ModelData_Transformation& world)
  {
    for (const Handle(ModelData_Annotation) & annotation : element.Annotations()) {
      const ModelData_AnnotationDrawing& drawing = annotation->Drawing();
      gp_XYZ sum(0, 0, 0);
      std::size_t count = 0;
      for (const ModelData_AnnotationPrimitive& primitive : drawing.Primitives()) {
        if (primitive.block != ModelData_AnnotationBlock::None) {
          continue;
        }
        if (primitive.kind == ModelData_AnnotationPrimitive::Kind::Text) {
          sum += world.Transformed(drawing.Texts()[primitive.first].origin);
          ++count;
        }
        for (std::uint32_t i = 0; i < primitive.count; ++i, ++count) {
          sum += world.Transformed(drawing.Point(primitive.first + i));
        }
      }
      if (count == 0) {
        continue;
      }
      const gp_XYZ centre = sum / static_cast<double>(count);
      ++placed;
      bool inside = true;
      for (int axis = 0; axis < 3; ++axis) {
        inside = inside && centre.Coord(axis + 1) > myBox[axis] - myMargin &&
                 centre.Coord(axis + 1) < myBox[axis + 3] + myMargin;
      }
      near += inside ? 1 : 0;
    }
  }

  std::array<double, 6> myBox;
  double myMargin = 0;
};

TEST(AnnotationCorpus, CountsOfTheFilesThatCarryMarkupsViewsOrAttributes)
{
  if (!std::filesystem::is_directory(SharedPath("corpus"))) {
    GTEST_SKIP() << "no corpus at " << SharedPath("corpus");
  }
  for (const Expected& e : kFiles) {
    SCOPED_TRACE(e.file);
    LogCapture log(3);
    PRC_Reader reader;
    ASSERT_TRUE(reader.ReadFile(Base_UTF16String(SharedPath(std::string("corpus/") + e.file).c_str())));
    ModelData_Model model;
    ASSERT_TRUE(reader.Transfer(model));
    const ModelData_AnnotationSummary s = ModelData_AnnotationSummary::Of(model);
    EXPECT_EQ(s.annotations, e.annotations);
    EXPECT_EQ(s.leaders, e.leaders);
    EXPECT_EQ(s.polylines, e.polylines);
    EXPECT_EQ(s.triangles, e.triangles);
    EXPECT_EQ(s.texts, e.texts);
    EXPECT_EQ(s.views, e.views);
    EXPECT_EQ(s.views_with_camera, e.cameras);
    EXPECT_EQ(s.default_views, e.default_views);
    EXPECT_EQ(s.attributes, e.attributes);

    if (e.near_box != Expected::NoBox) {
      const ModelData_ModelSummary geometry = ModelData_ModelSummary::Of(model);
      ASSERT_TRUE(geometry.has_box);
      Placement placement(geometry.box);
      model.Accept(placement);
      EXPECT_EQ(placement.placed, e.placed);
      EXPECT_EQ(placement.near, e.near_box);
    }

    Checker checker;
    model.Accept(checker);
    EXPECT_EQ(checker.texts_without_string, e.empty_texts);
    EXPECT_EQ(checker.texts_without_font, 0u);
    EXPECT_EQ(checker.cameras_without_frame, 0u);
    // Every stream decodes exactly as writers write them: no markup or view warning.
    for (const Base_LogRecord& record : log.Records()) {
      const std::string message = record.message.ToUTF8();
      EXPECT_EQ(message.find("PRC markup"), std::string::npos) << message;
      EXPECT_EQ(message.find("PRC views"), std::string::npos) << message;
    }
  }
}

} // namespace
} // namespace quarn::internal::test
