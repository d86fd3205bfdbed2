// The writer-neutral list of a model's annotations and views: a hand-made model that shows each rule
// (holders and their placements, batches by colour, screen blocks placed facing the default camera,
// cameras made usable), and the dev corpus files against the reader's own figures.

#include <QuarnTool_Export.hxx>
#include <QuarnTool_SceneAnnotations.hxx>
#include <QuarnTool_Session.hxx>

#include <ModelData_Assembly.hxx>
#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_Instance.hxx>
#include <ModelData_Part.hxx>
#include <ModelData_PolyRepresentation.hxx>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace quarn::tool {
namespace {

ModelData_Transformation Moved(double x, double y, double z)
{
  ModelData_Transformation t;
  t.SetTranslationPart(x, y, z);
  return t;
}

// A part with one annotation (a red polyline, a blue triangle, a label in a screen-plane block with a
// leader's arrowhead in a fixed-size block), placed twice; the top assembly holds two views.
struct Fixture {
  ModelData_Model model;
  Handle(ModelData_Part) part = new ModelData_Part("bracket");
  Handle(ModelData_Assembly) top = new ModelData_Assembly("top");
  Handle(ModelData_Annotation) note = new ModelData_Annotation("Datum A");

  Fixture()
  {
    ModelData_AnnotationDrawing& drawing = note->ChangeDrawing();
    ModelData_AnnotationDrawing::Style red{ModelData_Color(1, 0, 0), 0.2};
    const double frame[] = {0, 0, 0, 10, 0, 0, 10, 5, 0};
    drawing.AddPoints(ModelData_AnnotationPrimitive::Kind::Polyline, frame, 3, red);
    ModelData_AnnotationDrawing::Style blue{ModelData_Color(0, 0, 1)};
    drawing.AddPoints(ModelData_AnnotationPrimitive::Kind::Triangles, frame, 3, blue);
    drawing.AddPoints(ModelData_AnnotationPrimitive::Kind::Polyline, frame + 3, 2, red); // same batch
    // A label of 40 × 10 screen units whose box starts 20 units left of its anchor.
    ModelData_AnnotationDrawing::Style screen{ModelData_Color(0, 0, 0)};
    screen.block = drawing.AddBlock(ModelData_AnnotationBlock::Kind::ScreenPlane, gp_XYZ(5, 5, 5));
    ModelData_AnnotationText label;
    label.text = "A";
    label.font_name = "DejaVu Sans";
    label.origin = gp_XYZ(-20, 0, 0);
    label.width = 40;
    label.height = 10;
    drawing.AddText(label, screen);
    ModelData_AnnotationLeader leader;
    ModelData_AnnotationDrawing::Style fixed{ModelData_Color(0, 0, 0)};
    fixed.block = leader.drawing.AddBlock(ModelData_AnnotationBlock::Kind::FixedSize, gp_XYZ(0, 0, 0));
    const double cone[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    leader.drawing.AddPoints(ModelData_AnnotationPrimitive::Kind::Triangles, cone, 3, fixed);
    note->AddLeader(leader);
    part->AddAnnotation(note);

    for (const double x : {0.0, 100.0}) {
      Handle(ModelData_Instance) instance = new ModelData_Instance("bracket");
      instance->SetReference(part);
      instance->SetTransformation(Moved(x, 0, 0));
      top->AddInstance(instance);
    }
    // Not the default: a perspective view with an angle no viewer shows.
    Handle(ModelData_View) wide = new ModelData_View("Wide");
    ModelData_Camera perspective;
    perspective.position = gp_XYZ(0, -100, 0);
    perspective.target = gp_XYZ(0, 0, 0);
    perspective.y_field_of_view = 200;
    wide->SetCamera(perspective);
    top->AddView(wide);
    // The default view looks down at the model from above, with a range about its target.
    Handle(ModelData_View) plan = new ModelData_View("Plan");
    plan->SetDefault(true);
    plan->SetRestrictsAnnotations(true);
    plan->AddAnnotation(note);
    ModelData_Camera ortho;
    ortho.orthographic = true;
    ortho.position = gp_XYZ(50, 0, 50);
    ortho.target = gp_XYZ(50, 0, 0);
    ortho.up = gp_XYZ(0, 1, 0.3); // leaning: made perpendicular
    ortho.x_field_of_view = 80;
    ortho.y_field_of_view = 40;
    ortho.z_near = -10;
    ortho.z_far = 10;
    plan->SetCamera(ortho);
    top->AddView(plan);
    Handle(ModelData_View) blind = new ModelData_View("No camera");
    top->AddView(blind);
    model.AddRoot(top);
  }
};

void ExpectNear(const gp_XYZ& a, const gp_XYZ& b, double tolerance = 1e-9)
{
  EXPECT_NEAR(a.X(), b.X(), tolerance);
  EXPECT_NEAR(a.Y(), b.Y(), tolerance);
  EXPECT_NEAR(a.Z(), b.Z(), tolerance);
}

TEST(SceneAnnotations, HoldersBatchesAndScreenBlocksOfAHandMadeModel)
{
  Fixture f;
  // The model's box: 0..110 by 0..5, z 0..10 (given, as a writer gives its scene's).
  const std::array<double, 6> box{0, 0, 0, 110, 5, 10};
  QuarnTool_Glyphs glyphs;
  const QuarnTool_SceneAnnotations scene(f.model, box, &glyphs);

  ASSERT_EQ(scene.holders.size(), 2u); // the assembly (views only) and the part
  const QuarnTool_AnnotationHolder* holder = scene.HolderOf(f.part.get());
  ASSERT_NE(holder, nullptr);
  ASSERT_EQ(holder->placements.size(), 2u);
  EXPECT_EQ(holder->placements[1][3], 100);
  ASSERT_EQ(holder->markups.size(), 1u);
  const QuarnTool_Markup& markup = holder->markups[0];
  EXPECT_EQ(markup.name, "Datum A");
  EXPECT_EQ(markup.leaders, 1u);
  EXPECT_TRUE(markup.screen_plane);
  EXPECT_TRUE(markup.fixed_size);
  EXPECT_EQ(scene.annotations, 1u);
  EXPECT_EQ(scene.polylines, 2u);
  EXPECT_EQ(scene.triangles, 2u);
  EXPECT_EQ(scene.texts, 1u);

  // Red lines (both polylines), blue fill, the label's glyphs, the arrowhead: in drawing order.
  ASSERT_EQ(markup.batches.size(), 4u);
  const QuarnTool_MarkupBatch& lines = markup.batches[0];
  EXPECT_EQ(lines.kind, QuarnTool_MarkupBatch::Kind::Lines);
  EXPECT_EQ(lines.primitives, 2u);
  EXPECT_EQ(lines.segments, (std::vector<std::uint32_t>{0, 1, 1, 2, 3, 4}));
  EXPECT_EQ(lines.color, (std::array<float, 4>{1, 0, 0, 1}));
  EXPECT_EQ(lines.line_width, 0.2);
  EXPECT_EQ(markup.batches[1].kind, QuarnTool_MarkupBatch::Kind::Triangles);
  EXPECT_FALSE(markup.batches[1].glyphs);

  // The default view (first) is orthographic: 1/800 of its height per screen unit, its right and up
  // the screen's. It looks along -Z with up +Y: right is +X.
  ASSERT_EQ(scene.views.size(), 3u);
  EXPECT_EQ(scene.views[0].name, "Plan");
  EXPECT_DOUBLE_EQ(scene.screen_scale, 2 * 40.0 / 800);
  const double s = scene.screen_scale;
  const QuarnTool_MarkupBatch& glyphBatch = markup.batches[2];
  EXPECT_TRUE(glyphBatch.glyphs);
  EXPECT_EQ(glyphBatch.placement, QuarnTool_MarkupPlacement::ScreenPlane);
  ExpectNear(glyphBatch.anchor, gp_XYZ(5, 5, 5));
  ASSERT_EQ(markup.texts.size(), 1u);
  const QuarnTool_MarkupText& text = markup.texts[0];
  EXPECT_EQ(text.text, "A");
  EXPECT_EQ(text.glyphs, 1u);
  ExpectNear(text.origin, gp_XYZ(5 - 20 * s, 5, 5));
  ExpectNear(text.x_axis, gp_XYZ(s, 0, 0));
  ExpectNear(text.y_axis, gp_XYZ(0, s, 0));
  for (std::size_t i = 0; i < glyphBatch.xyz.size(); i += 3) {
    EXPECT_NEAR(glyphBatch.xyz[i + 2], 5, 1e-9); // in the screen's plane through the anchor
    EXPECT_GE(glyphBatch.xyz[i], 5 - 20 * s - 1e-9);
    EXPECT_LE(glyphBatch.xyz[i], 5 + 20 * s + 1e-9);
  }
  // The arrowhead keeps the model's orientation, scaled about its anchor.
  const QuarnTool_MarkupBatch& arrow = markup.batches[3];
  EXPECT_EQ(arrow.placement, QuarnTool_MarkupPlacement::FixedSize);
  ExpectNear(gp_XYZ(arrow.xyz[3], arrow.xyz[4], arrow.xyz[5]), gp_XYZ(s, 0, 0));
}

TEST(SceneAnnotations, ViewsBecomeCamerasTheDefaultFirst)
{
  Fixture f;
  const std::array<double, 6> box{0, 0, 0, 110, 5, 10};
  const QuarnTool_SceneAnnotations scene(f.model, box);
  ASSERT_EQ(scene.views.size(), 3u);
  EXPECT_EQ(scene.cameras, 2u);

  const QuarnTool_SceneView& plan = scene.views[0];
  EXPECT_TRUE(plan.is_default);
  ASSERT_TRUE(plan.has_camera);
  EXPECT_TRUE(plan.orthographic);
  ExpectNear(plan.forward, gp_XYZ(0, 0, -1));
  ExpectNear(plan.up, gp_XYZ(0, 1, 0));
  ExpectNear(plan.right, gp_XYZ(1, 0, 0));
  EXPECT_EQ(plan.x_mag, 80);
  EXPECT_EQ(plan.y_mag, 40);
  // near -10: stepped back by 10 to z 60, range 0..20 about the target; the model (z 0..10) is in it.
  ExpectNear(plan.position, gp_XYZ(50, 0, 60));
  EXPECT_EQ(plan.z_near, 0);
  EXPECT_GE(plan.z_far, 60);
  EXPECT_TRUE(plan.restricts_annotations);
  ASSERT_EQ(plan.annotations.size(), 1u);
  EXPECT_EQ(scene.holders[plan.annotations[0].first].element, f.part.get());

  const QuarnTool_SceneView& wide = scene.views[1];
  EXPECT_EQ(wide.name, "Wide");
  ASSERT_TRUE(wide.has_camera);
  EXPECT_FALSE(wide.orthographic);
  EXPECT_DOUBLE_EQ(wide.y_fov, 3.1); // clamped
  EXPECT_DOUBLE_EQ(wide.z_near, 0.1);
  EXPECT_GT(wide.z_far, 105); // past the model's far side: none was given
  EXPECT_FALSE(scene.views[2].has_camera);
}

// The fixture with a mesh, so that the writer has a part to draw, and attributes on the part.
ModelData_Model WithMeshAndAttributes(Fixture& f)
{
  ModelData_IndexedTriangleSet set;
  const double points[] = {0, 0, 0, 10, 0, 0, 0, 5, 10};
  const std::int32_t triangle[] = {0, 1, 2};
  set.AddCoordinates(points, 3, triangle, 3);
  ModelData_PolyRepresentation shapes;
  shapes.Add(set);
  f.part->AddRepresentation(shapes);
  f.part->ChangeAttributes().Add("Material", ModelData_AttributeValue::Text("Steel"));
  f.part->ChangeAttributes().Add("Material", ModelData_AttributeValue::Text("Coated"));
  f.part->ChangeAttributes().Add("Mass", ModelData_AttributeValue::Real(0.25));
  return f.model;
}

nlohmann::json GlbJson(const std::vector<unsigned char>& bytes)
{
  std::uint32_t length = 0;
  std::memcpy(&length, bytes.data() + 12, 4);
  return nlohmann::json::parse(std::string(bytes.begin() + 20, bytes.begin() + 20 + length));
}

TEST(SceneAnnotations, GltfHoldsMarkupNodesCamerasAndAttributes)
{
  Fixture f;
  const std::vector<QuarnTool_NamedModel> models{{"bracket", WithMeshAndAttributes(f)}};
  const std::filesystem::path work = std::filesystem::path(::testing::TempDir()) / "quarn-tool-annotations";
  std::filesystem::create_directories(work);
  const std::string file = (work / "bracket.glb").string();
  QuarnTool_ExportFigures figures = QuarnTool_Export(models, file);
  const std::string command = "node '" + std::string(QUARN_VALIDATOR) + "' '" + file + "' > /dev/null";
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0) << command;
  std::ifstream in(file, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const nlohmann::json gltf = GlbJson(bytes);
  EXPECT_NE(figures.summary.find("1 annotation"), std::string::npos) << figures.summary;

  // Each placement of the part has an Annotations node holding the markup; both share one mesh.
  std::vector<std::size_t> markupNodes;
  for (const auto& node : gltf["nodes"]) {
    if (node.value("name", "") == "Annotations") {
      ASSERT_EQ(node["children"].size(), 1u);
      markupNodes.push_back(node["children"][0]);
    }
  }
  ASSERT_EQ(markupNodes.size(), 2u);
  const auto& markup = gltf["nodes"][markupNodes[0]];
  EXPECT_EQ(markup["name"], "Datum A");
  EXPECT_EQ(markup["mesh"], gltf["nodes"][markupNodes[1]]["mesh"]);
  EXPECT_EQ(markup["extras"]["annotation"]["texts"], nlohmann::json::array({"A"}));
  EXPECT_EQ(markup["extras"]["annotation"]["screen_plane"], true);
  const auto& mesh = gltf["meshes"][markup["mesh"].get<std::size_t>()];
  std::vector<int> modes;
  for (const auto& primitive : mesh["primitives"]) {
    modes.push_back(primitive.value("mode", 4));
    const auto& material = gltf["materials"][primitive["material"].get<std::size_t>()];
    EXPECT_TRUE(material["extensions"].contains("KHR_materials_unlit"));
    EXPECT_EQ(material["doubleSided"], true);
  }
  EXPECT_EQ(modes, (std::vector<int>{1, 4, 4, 4})); // lines, fill, glyphs, arrowhead
  EXPECT_EQ(gltf["meshes"][markup["mesh"].get<std::size_t>()]["primitives"][0]["material"] ==
                gltf["meshes"][markup["mesh"].get<std::size_t>()]["primitives"][1]["material"],
            false); // red and blue

  // Cameras, the default first, on nodes named after their views under a Views node that undoes the
  // millimetre-to-metre scale; the position in metres.
  ASSERT_EQ(gltf["cameras"].size(), 2u);
  EXPECT_EQ(gltf["cameras"][0]["name"], "Plan");
  EXPECT_EQ(gltf["cameras"][0]["type"], "orthographic");
  EXPECT_DOUBLE_EQ(gltf["cameras"][0]["orthographic"]["ymag"].get<double>(), 0.04);
  EXPECT_EQ(gltf["cameras"][1]["type"], "perspective");
  for (const auto& node : gltf["nodes"]) {
    if (node.value("name", "") == "Views") {
      EXPECT_DOUBLE_EQ(node["scale"][0].get<double>(), 1000);
      EXPECT_EQ(node["extras"]["views"].size(), 3u); // the one without a camera too
      const auto& plan = gltf["nodes"][node["children"][0].get<std::size_t>()];
      EXPECT_EQ(plan["name"], "Plan");
      EXPECT_EQ(plan["camera"], 0);
      EXPECT_DOUBLE_EQ(plan["matrix"][14].get<double>(), 0.06);
      EXPECT_EQ(plan["extras"]["default"], true);
      EXPECT_EQ(plan["extras"]["annotations"], nlohmann::json::array({markupNodes[0]}));
    }
    if (node.value("name", "") == "bracket" && node.contains("mesh")) {
      EXPECT_EQ(node["extras"]["attributes"],
                nlohmann::json({{"Material", "Steel"}, {"Material (2)", "Coated"}, {"Mass", 0.25}}));
    }
  }

  // Without PMI: no annotation and no camera; the attributes stay.
  QuarnTool_ExportOptions options;
  options.pmi = false;
  figures = QuarnTool_Export(models, file, options);
  std::ifstream again(file, std::ios::binary);
  const std::vector<unsigned char> plain((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
  const nlohmann::json bare = GlbJson(plain);
  EXPECT_FALSE(bare.contains("cameras"));
  for (const auto& node : bare["nodes"]) {
    EXPECT_NE(node.value("name", ""), "Annotations");
  }
  EXPECT_NE(bare.dump().find("Coated"), std::string::npos);
}

TEST(SceneAnnotations, DevCorpusCountsEqualTheReadersFigures)
{
  const std::filesystem::path corpus = std::filesystem::path(QUARN_SHARED_DIR) / "corpus";
  if (!std::filesystem::is_directory(corpus)) {
    GTEST_SKIP() << "no corpus at " << corpus;
  }
  // As PRC/tests/frontend/test_AnnotationCorpus.cpp pins them.
  const struct {
    const char* file;
    std::size_t annotations, leaders, polylines, triangles, texts, views, cameras;
  } files[] = {
      {"21787509_A1-PMI_Test_Tray_Handle.stream-51.prc", 35, 0, 428, 26, 0, 3, 3},
      {"Bracket-with-PMI.attachment-Bracket_Shock_PMI_data.stream-12.prc", 23, 32, 110, 20, 176, 4, 0},
      {"pmi_sample.stream-23.prc", 23, 32, 110, 20, 176, 2, 0},
      {"Native-NX-PMI-TDP-Complete.stream-1812.prc", 74, 0, 1177, 0, 0, 12, 12},
      {"MBD_Demo_v10.stream-48.prc", 95, 0, 323, 114, 76, 0, 0},
      {"nist_ftc_assembly_7-8-9-10.stream-1158.prc", 81, 0, 590, 3554, 826, 8, 8},
      {"Release-to-Manufacturing_Prendergast.stream-6.prc", 107, 76, 354, 0, 255, 39, 10},
      {"3D_PDF_PROSTEP-Camera_Features-1.stream-134.prc", 0, 0, 0, 0, 0, 1, 1},
      {"3D_interactive_PDF_with_eBOM_and_snapshots.stream-2758.prc", 0, 0, 0, 0, 0, 7, 7},
  };
  QuarnTool_Settings settings;
  settings.plugin_dirs.push_back(QUARN_PLUGIN_DIR);
  settings.quiet = true;
  QuarnTool_Session session(settings);
  QuarnTool_Glyphs glyphs;
  for (const auto& e : files) {
    SCOPED_TRACE(e.file);
    QuarnTool_Stream stream;
    stream.label = e.file;
    stream.path = (corpus / e.file).string();
    const QuarnTool_Outcome outcome = session.Read(stream, true);
    ASSERT_TRUE(outcome.ok) << outcome.error;
    const QuarnTool_SceneAnnotations scene(outcome.model, std::nullopt, &glyphs);
    EXPECT_EQ(scene.annotations, e.annotations);
    EXPECT_EQ(scene.leaders, e.leaders);
    EXPECT_EQ(scene.polylines, e.polylines);
    EXPECT_EQ(scene.triangles, e.triangles);
    EXPECT_EQ(scene.texts, e.texts);
    EXPECT_EQ(scene.views.size(), e.views);
    EXPECT_EQ(scene.cameras, e.cameras);
    // Batches hold what the drawings hold: every polyline and triangle once per holder's markup.
    std::size_t lines = 0, fill = 0, markups = 0;
    for (const QuarnTool_AnnotationHolder& holder : scene.holders) {
      for (const QuarnTool_Markup& markup : holder.markups) {
        ++markups;
        for (const QuarnTool_MarkupBatch& batch : markup.batches) {
          lines += batch.kind == QuarnTool_MarkupBatch::Kind::Lines ? batch.primitives : 0;
          fill += batch.kind == QuarnTool_MarkupBatch::Kind::Triangles && !batch.glyphs ? batch.primitives : 0;
          ASSERT_EQ(batch.xyz.size() % 3, 0u);
          for (const std::uint32_t index : batch.segments) {
            ASSERT_LT(index, batch.NumberOfPoints());
          }
        }
      }
    }
    if (markups == scene.annotations) { // no annotation held twice
      EXPECT_EQ(lines, e.polylines);
      EXPECT_EQ(fill, e.triangles);
    }
    // Every camera has a usable range, the default view first.
    std::size_t stepped = 0, perspective = 0;
    for (std::size_t v = 0; v < scene.views.size(); ++v) {
      stepped += scene.views[v].stepped_back > 0 ? 1 : 0;
      perspective += scene.views[v].has_camera && !scene.views[v].orthographic ? 1 : 0;
      const QuarnTool_SceneView& view = scene.views[v];
      EXPECT_TRUE(v == 0 || !view.is_default || !scene.views[0].is_default);
      if (view.has_camera) {
        EXPECT_GE(view.z_near, 0);
        EXPECT_TRUE(view.orthographic ? view.z_far > view.z_near && view.x_mag > 0 && view.y_mag > 0
                                      : view.y_fov > 0 && view.z_near > 0);
      }
    }
    std::cout << e.file << ": " << scene.holders.size() << " holders, " << markups << " markups placed, "
              << scene.texts_drawn << " texts drawn as " << scene.glyphs << " glyphs (" << scene.glyph_triangles
              << " triangles), " << scene.cameras << " cameras (" << perspective << " perspective, " << stepped
              << " stepped back), screen scale " << scene.screen_scale << "\n";
  }
}

} // namespace
} // namespace quarn::tool
