// The quarn tool's summary, JSON, writers and PDF input on models and files made here, independent of
// any reader.

#include <QuarnTool_Budget.hxx>
#include <QuarnTool_Export.hxx>
#include <QuarnTool_Figures.hxx>
#include <QuarnTool_FormatWords.hxx>
#include <QuarnTool_Formats.hxx>
#include <QuarnTool_Html.hxx>
#include <QuarnTool_Json.hxx>
#include <QuarnTool_Module.hxx>
#include <QuarnTool_Pdf.hxx>
#include <QuarnTool_Report.hxx>
#include <QuarnTool_Session.hxx>
#include <QuarnTool_Usage.hxx>

#include <ModelData_Annotation.hxx>
#include <ModelData_Appearance.hxx>
#include <ModelData_Assembly.hxx>
#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_Instance.hxx>
#include <ModelData_Model.hxx>
#include <ModelData_Part.hxx>
#include <ModelData_PointSet.hxx>
#include <ModelData_PolyRepresentation.hxx>
#include <ModelData_PolylineSet.hxx>
#include <ModelData_Texture.hxx>
#include <ModelData_View.hxx>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace quarn::tool::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The tool's modules (the PDF reader) are in the build's library directory, not beside this program.
const bool theModulesAreFound = (QuarnTool_SetModuleDirectory(QUARN_TOOL_MODULE_DIR), true);

// Deletes whatever an earlier run left under this name before creating the directory, so a check
// that a file exists cannot pass on a stale one. Two tests that share a name would wipe each
// other's output, so a new test needs a name of its own.
fs::path WorkDirectory(const std::string& name)
{
  fs::path directory = fs::path(::testing::TempDir()) / ("quarn-tool-" + name);
  fs::remove_all(directory);
  fs::create_directories(directory);
  return directory;
}

// Reads in binary so the bytes arrive unchanged, which the STL size check and the PDF stream
// comparison depend on. A file that cannot be opened gives an empty string rather than an error,
// and the caller's own check has to notice.
std::string FileText(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The unit cube's 8 points and 12 triangles.
ModelData_IndexedTriangleSet Cube()
{
  // Points 0 to 3 are the square at z 0 and points 4 to 7 the one at z 1, in the same order. The
  // triangles wind counter-clockwise seen from outside: 0, 2, 1 gives a normal along −z, for
  // example.
  const double points[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
  const std::int32_t triangles[] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                    1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
  ModelData_IndexedTriangleSet set;
  // The counts are of points and of indices: 8 points from 24 doubles, and 36 indices for 12
  // triangles.
  set.AddCoordinates(points, 8, triangles, 36);
  return set;
}

// Wraps an assembly or a part in a named instance moved by x along the first axis, without
// rotation or scale. DownCast gives a null handle when the type does not match, which is how the
// two kinds are told apart; an element that is neither would end up as a null part reference.
Handle(ModelData_Instance) Place(const char* name, const Handle(ModelData_ElementTarget) & element, double x)
{
  Handle(ModelData_Instance) instance = new ModelData_Instance(name);
  if (const auto assembly = Handle(ModelData_Assembly)::DownCast(element)) {
    instance->SetReference(assembly);
  } else {
    instance->SetReference(Handle(ModelData_Part)::DownCast(element));
  }
  ModelData_Transformation t;
  t.SetTranslationPart(x, 0, 0);
  instance->SetTransformation(t);
  return instance;
}

// root → assembly "top" → "left" (a blue cube at x −2) and "right" (a cube with a yellow material,
// scaled by 0.5, at x 2), and "again": the left instance placed a second time. The left cube's second
// triangle set has per-vertex colours that differ on a shared point.
ModelData_Model TwoCubes()
{
  ModelData_IndexedTriangleSet blue = Cube();
  const ModelData_Color blueColor(0, 0, 1, 1);
  const std::vector<std::int32_t> zeros(36, 0);
  blue.AddColors(&blueColor, 1, zeros.data(), zeros.size());
  blue.SetAppearance(ModelData_Appearance(blueColor));
  ModelData_IndexedTriangleSet painted;
  const double points[] = {0, 0, 2, 1, 0, 2, 0, 1, 2, 1, 1, 2};
  const std::int32_t triangles[] = {0, 1, 2, 1, 3, 2};
  painted.AddCoordinates(points, 4, triangles, 6);
  const ModelData_Color palette[] = {{1, 0, 0, 1}, {0, 1, 0, 1}};
  const std::int32_t corners[] = {0, 0, 0, 1, 1, 1}; // point 1 and 2 get both colours
  painted.AddColors(palette, 2, corners, 6);
  ModelData_PolyRepresentation leftShapes;
  leftShapes.Add(blue);
  leftShapes.Add(painted);
  Handle(ModelData_Part) left = new ModelData_Part("left cube");
  left->AddRepresentation(leftShapes);

  ModelData_IndexedTriangleSet yellow = Cube();
  const ModelData_Material material({0.2f, 0.2f, 0, 1}, {1, 1, 0, 0.5f}, {0, 0, 0, 1}, {1, 1, 1, 1}, 64);
  yellow.SetAppearance(ModelData_Appearance(material));
  ModelData_PolyRepresentation rightShapes;
  rightShapes.Add(yellow);
  Handle(ModelData_Part) right = new ModelData_Part("right cube");
  right->AddRepresentation(rightShapes);
  // Names repeat in a source's list; the summary's object keeps each entry.
  right->ChangeAttributes().Add("Material", ModelData_AttributeValue::Text("Steel"));
  right->ChangeAttributes().Add("Material", ModelData_AttributeValue::Integer(7));
  right->ChangeAttributes().Add("Revision", ModelData_AttributeValue());

  Handle(ModelData_Assembly) top = new ModelData_Assembly("top");
  const Handle(ModelData_Instance) leftInstance = Place("left", left, -2);
  top->AddInstance(leftInstance);
  Handle(ModelData_Instance) rightInstance = Place("right", right, 2);
  ModelData_Transformation scaled = rightInstance->Transformation();
  scaled.SetScaleFactor(0.5);
  rightInstance->SetTransformation(scaled);
  top->AddInstance(rightInstance);
  top->AddInstance(leftInstance);
  Handle(ModelData_Instance) root = Place("root", top, 0);
  ModelData_Model model;
  model.AddRoot(root);
  return model;
}

// Runs the writer on a successful outcome for the model and parses the text with a separate JSON
// library, so malformed output throws here and fails the calling test. The outcome carries a
// made-up conformance record with one file structure, because no file was read.
json SummaryJson(const ModelData_Model& model)
{
  QuarnTool_Outcome outcome;
  outcome.ok = true;
  outcome.model = model;
  outcome.has_conformance = true;
  outcome.conformance.has_layout = true;
  outcome.conformance.file_structures = 1;
  const QuarnTool_Figures figures = QuarnTool_Figures::Of(model);
  std::ostringstream text;
  QuarnTool_JsonWriter writer(text);
  QuarnTool_WriteSummaryJson(writer, outcome, &figures);
  return json::parse(text.str());
}

TEST(QuarnToolSummary, JsonFollowsTheModelFieldByField)
{
  const json summary = SummaryJson(TwoCubes());
  EXPECT_EQ(summary["format"], "quarn-summary/1");
  EXPECT_FALSE(summary.contains("stream")) << "a file of its own stands in no PDF";
  EXPECT_EQ(summary["ok"], true);
  EXPECT_TRUE(summary["error"].is_null());
  EXPECT_EQ(summary["file_structures"], 1);
  // Distinct elements: the left instance placed twice counts once.
  EXPECT_EQ(summary["totals"], json::parse(R"({"instances": 3, "assemblies": 1, "parts": 2, "meshes": 3,
                                              "triangles": 26, "points": 20, "polyline_sets": 0, "polylines": 0,
                                              "polyline_points": 0, "point_sets": 0, "point_set_points": 0,
                                              "construction_sets": 0, "textured_meshes": 0, "pictures": 0,
                                              "annotations": {"markups": 0, "leaders": 0, "texts": 0, "views": 0,
                                                              "cameras": 0, "attributes": 3}})"));
  EXPECT_EQ(summary["pictures"], json::array());
  ASSERT_EQ(summary["parts"].size(), 2u);
  const json& left = summary["parts"][0];
  EXPECT_EQ(left["name"], "left cube");
  ASSERT_EQ(left["meshes"].size(), 2u);
  EXPECT_EQ(left["meshes"][0], json::parse(R"({"triangles": 12, "points": 8, "color": [0, 0, 1, 1],
                                              "appearance": {"color": [0, 0, 1, 1]}, "texture": null,
                                              "item": "", "construction": false})"));
  EXPECT_EQ(left["line_sets"], json::array());
  EXPECT_EQ(left["attributes"], json::object());
  EXPECT_EQ(summary["parts"][1]["attributes"],
            json::parse(R"js({"Material": "Steel", "Material (2)": "7", "Revision": ""})js"));
  EXPECT_EQ(left["meshes"][1]["color"], json::parse("[1, 0, 0, 1]"));
  EXPECT_TRUE(left["meshes"][1]["appearance"].is_null());
  const json& material = summary["parts"][1]["meshes"][0]["appearance"]["material"];
  EXPECT_EQ(material["diffuse"], json::parse("[1, 1, 0, 0.5]"));
  EXPECT_EQ(material["ambient"], json::parse("[0.2, 0.2, 0, 1]")); // floats printed as floats
  EXPECT_EQ(material["shininess"], 64);

  ASSERT_EQ(summary["roots"].size(), 1u);
  const json& root = summary["roots"][0];
  EXPECT_EQ(root["instance"], "root");
  EXPECT_EQ(root["assembly"], "top");
  ASSERT_EQ(root["children"].size(), 3u);
  EXPECT_EQ(root["children"][0], json::parse(R"({"instance": "left", "part": 0,
                                               "transform": [1, 0, 0, -2, 0, 1, 0, 0, 0, 0, 1, 0]})"));
  EXPECT_EQ(root["children"][1]["transform"], json::parse("[0.5, 0, 0, 2, 0, 0.5, 0, 0, 0, 0, 0.5, 0]"));
  EXPECT_EQ(root["children"][1]["part"], 1);
  EXPECT_EQ(root["children"][2], root["children"][0]);
  EXPECT_EQ(summary["bbox"], json::parse("[-2, 0, 0, 2.5, 1, 2]"));
}

TEST(QuarnToolSummary, EmptyModelAndRefusal)
{
  const json empty = SummaryJson(ModelData_Model());
  EXPECT_EQ(empty["totals"]["instances"], 0);
  EXPECT_TRUE(empty["roots"].empty());
  EXPECT_TRUE(empty["bbox"].is_null());

  QuarnTool_Outcome refused;
  refused.error = "PRC_Parser: failed to parse the file x.prc due to: \xff bad";
  std::ostringstream text;
  QuarnTool_JsonWriter writer(text);
  QuarnTool_WriteSummaryJson(writer, refused, nullptr);
  const json parsed = json::parse(text.str());
  EXPECT_EQ(parsed["ok"], false);
  EXPECT_EQ(parsed["error"], "PRC_Parser: failed to parse the file x.prc due to: \xef\xbf\xbd bad");
  // The layout's version comes first, refusal or not.
  EXPECT_EQ(text.str().rfind(R"({"format": "quarn-summary/1", "ok": false,)", 0), 0u) << text.str();
  EXPECT_FALSE(parsed.contains("totals"));
}

TEST(QuarnToolSummary, ReusedAssembliesCannotMakeTheWalkExplode)
{
  // Thirty levels, each placing the next twice: 2^30 placements from 31 elements.
  Handle(ModelData_Part) part = new ModelData_Part("leaf");
  // Held as the common base type because it is a part on the first pass of the loop and the
  // assembly just built on later ones.
  Handle(ModelData_ElementTarget) below = part;
  for (int level = 0; level < 30; ++level) {
    Handle(ModelData_Assembly) assembly = new ModelData_Assembly("level");
    const Handle(ModelData_Instance) instance = Place("twice", below, 1);
    assembly->AddInstance(instance);
    assembly->AddInstance(instance);
    below = assembly;
  }
  ModelData_Model model;
  model.AddRoot(below);
  QuarnTool_Limits small;
  // The limit has to act during the walk: a check made after it would come only once about a
  // billion placements had been visited. The test would then hang instead of failing.
  small.max_placements = 100;
  EXPECT_THROW(QuarnTool_Figures::Of(model, small), QuarnTool_Error);
}

// Besides the escapes and numbers, this fixes how broken UTF-8 is replaced. E2 82 is the start of
// a three-byte character cut short and costs one replacement; C0 and AF can neither start a
// character nor join into one, so they cost two; C3 A9 is well formed and passes unchanged.
TEST(QuarnToolJson, EscapesAndNumbers)
{
  std::ostringstream text;
  QuarnTool_JsonWriter writer(text);
  // The product 1e300 × 1e300 overflows to infinity, which JSON cannot express, so null is
  // expected. Negative zero must lose its sign, and 0.8f must print as a float: widened to double
  // first, it would show the digits of 0.800000011920929.
  writer.BeginArray().String("a\"b\\c\n\x01").Number(0.1).Number(-0.0).Number(1e300 * 1e300).Number(0.8f);
  writer.BeginObject().Key("k").Unsigned(3).EndObject().EndArray();
  EXPECT_EQ(text.str(), R"(["a\"b\\c\n\u0001", 0.1, 0, null, 0.8, {"k": 3}])");
  // Ill-formed UTF-8 costs one replacement per maximal subpart, as the host decodes it.
  EXPECT_EQ(QuarnTool_JsonWriter::Escaped("\xE2\x82z \xC0\xAF \xC3\xA9"), "\"\\ufffdz \\ufffd\\ufffd \xC3\xA9\"");
}

// The page's JSON holds no character that the HTML parser or a script reads as markup or a line end, and
// reads back as the same strings (U+2028's bytes inside another character are left alone).
TEST(QuarnToolHtml, JsonInScriptHoldsNoMarkup)
{
  const std::vector<std::string> names = {
      "<!--<script>x", "</script>", "a & b > c", "\xE2\x80\xA8\xE2\x80\xA9", "\xE2\x80\xA7 \xE2\x82\xAC", "\"'\\"};
  const std::string json = nlohmann::json(names).dump();
  const std::string safe = QuarnTool_JsonInScript(json);
  for (const char* raw : {"<", ">", "&", "\xE2\x80\xA8", "\xE2\x80\xA9"}) {
    EXPECT_EQ(safe.find(raw), std::string::npos) << raw;
  }
  EXPECT_EQ(nlohmann::json::parse(safe).get<std::vector<std::string>>(), names);
  EXPECT_NE(safe.find("\\u003c!--\\u003cscript\\u003ex"), std::string::npos);
}

// The data of the page written for `model`: the JSON block the viewer reads.
json HtmlData(const ModelData_Model& model, const fs::path& page)
{
  QuarnTool_Export({{"m", model}}, page.string());
  const std::string text = FileText(page);
  const std::string open = "<script type=\"application/json\" id=\"data\">";
  const std::size_t from = text.find(open);
  const std::size_t to = text.find("</script>", from);
  EXPECT_NE(from, std::string::npos);
  return json::parse(text.substr(from + open.size(), to - from - open.size()));
}

// The page finds the host elements of its nodes past the nodes the scene leaves out: the attributes,
// annotations and saved views of the model reach the nodes that show their elements.
TEST(QuarnToolHtml, ElementsReachTheirNodes)
{
  ModelData_Model model = TwoCubes();
  const Handle(ModelData_Instance) root = Handle(ModelData_Instance)::DownCast(model.Roots()[0]);
  const Handle(ModelData_Assembly) top = root->Assembly();
  const Handle(ModelData_Instance) left = top->Instances()[0];
  const Handle(ModelData_Instance) right = top->Instances()[1];
  // An unnamed instance of a part that draws nothing, first: a node the scene leaves out.
  Handle(ModelData_Assembly) withEmpty = new ModelData_Assembly("top");
  withEmpty->AddInstance(Place("", new ModelData_Part(""), 1));
  for (const Handle(ModelData_Instance) & instance : top->Instances()) {
    withEmpty->AddInstance(instance);
  }
  root->SetReference(withEmpty);
  left->ChangeAttributes().Add("Part number", ModelData_AttributeValue::Text("A-1"));
  right->Part()->ChangeAttributes().Add("Mass", ModelData_AttributeValue::Real(2.5), "Physical");
  Handle(ModelData_Annotation) note = new ModelData_Annotation("Note");
  const double line[] = {0, 0, 1, 1, 0, 1};
  note->ChangeDrawing().AddPoints(ModelData_AnnotationPrimitive::Kind::Polyline, line, 2, {ModelData_Color(1, 0, 0)});
  right->Part()->AddAnnotation(note);
  Handle(ModelData_View) exploded = new ModelData_View("Exploded");
  ModelData_ViewOverride moved;
  moved.target.element = right.get();
  moved.shown = false;
  ModelData_Transformation away;
  away.SetTranslationPart(5, 0, 0);
  moved.placement = away;
  exploded->ChangeOverrides().push_back(moved);
  withEmpty->AddView(exploded);

  const json data = HtmlData(model, WorkDirectory("html-elements") / "m.html");
  std::map<std::string, std::vector<std::size_t>> nodes; // name → nodes
  std::map<std::size_t, json> attributes;
  const std::function<void(const json&)> walk = [&](const json& node) {
    nodes[node["name"]].push_back(node["node"]);
    attributes[node["node"]] = node.value("attributes", json::array());
    for (const json& child : node["children"]) {
      walk(child);
    }
  };
  walk(data["tree"]);
  ASSERT_EQ(nodes["left"].size(), 2u); // placed twice
  ASSERT_EQ(nodes["right"].size(), 1u);
  const std::size_t r = nodes["right"][0];
  for (const std::size_t l : nodes["left"]) {
    EXPECT_EQ(attributes[l], json::parse(R"([["", "Part number", "A-1"]])"));
  }
  // The right cube's own entries (see TwoCubes), then those this test gives its instance.
  EXPECT_EQ(attributes[r], json::parse(R"([["", "Material", "Steel"], ["", "Material", "7"], ["", "Revision", ""],
                                           ["Physical", "Mass", "2.5"]])"));
  ASSERT_EQ(data["annotations"].size(), 1u);
  EXPECT_EQ(data["annotations"][0]["nodes"], json::array({r}));
  EXPECT_EQ(data["annotations"][0]["lines"][0][1], json::array({0, 0, 1, 1, 0, 1}));
  ASSERT_EQ(data["views"].size(), 1u);
  const json& view = data["views"][0];
  EXPECT_EQ(view["node"], nodes["root"].at(0));
  EXPECT_EQ(view["hide"], json::array({r}));
  EXPECT_EQ(view["place"],
            json::parse("[[" + std::to_string(r) + ", [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1]]]"));
}

// Validates a glTF file with the Khronos validator; a missing node or validator fails the test.
void ExpectValidGltf(const fs::path& file)
{
  // The single quotes keep a path with spaces together as one shell argument.
  const std::string command = "node '" + std::string(QUARN_VALIDATOR) + "' '" + file.string() + "'";
  const int status = std::system(command.c_str());
  // A status of −1 means that no child process could be started, and then there is no exit code to
  // extract. A failed ASSERT returns from this helper only, so the calling test carries on.
  ASSERT_NE(status, -1);
  EXPECT_EQ(WEXITSTATUS(status), 0) << command;
}

// Exports TwoCubes as glTF and checks that sharing survives: the two placements of the left part
// must be two nodes that name one mesh. The later checks look meshes up through their nodes and
// search the materials, so they do not depend on the order of either list.
TEST(QuarnToolExport, GltfSharesThePartMeshesAndValidates)
{
  const fs::path work = WorkDirectory("gltf");
  const std::vector<QuarnTool_NamedModel> models{{"cubes", TwoCubes()}};
  const QuarnTool_ExportFigures figures = QuarnTool_Export(models, (work / "cubes.gltf").string());
  EXPECT_EQ(figures.meshes, 3u); // one per triangle set of each distinct part
  EXPECT_EQ(figures.triangles, 26u);
  ExpectValidGltf(work / "cubes.gltf");
  ASSERT_TRUE(fs::exists(work / "cubes.bin"));

  const json gltf = json::parse(FileText(work / "cubes.gltf"));
  // One glTF mesh per part (a primitive per triangle set), shared by the nodes of its instances.
  ASSERT_EQ(gltf["meshes"].size(), 2u);
  // Nodes in the order of the walk: the file's root, "root", then left, right and left again (the
  // exporter makes the second name unique).
  const json& nodes = gltf["nodes"];
  ASSERT_EQ(nodes.size(), 5u);
  EXPECT_EQ(nodes[1]["name"], "root");
  EXPECT_EQ(nodes[1]["children"], json::parse("[2, 3, 4]"));
  EXPECT_EQ(nodes[2]["name"], "left");
  EXPECT_EQ(nodes[2]["mesh"], nodes[4]["mesh"]);
  EXPECT_NE(nodes[2]["mesh"], nodes[3]["mesh"]);
  // glTF stores matrices column by column, so the translation is in elements 12 to 14, unlike in
  // the summary, where the rows come first.
  EXPECT_EQ(nodes[3]["matrix"], json::parse("[0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0.5, 0, 2, 0, 0, 1]"));
  EXPECT_EQ(nodes[4]["matrix"], json::parse("[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -2, 0, 0, 1]"));
  // The test for the key must come first, because reading a missing key of a const json object is
  // undefined.
  EXPECT_FALSE(gltf.contains("extensionsUsed") &&
               gltf["extensionsUsed"].dump().find("SpecularGlossiness") != std::string::npos);
  const json& left = gltf["meshes"][nodes[2]["mesh"].get<int>()];
  ASSERT_EQ(left["primitives"].size(), 2u);
  EXPECT_FALSE(left["primitives"][0]["attributes"].contains("COLOR_0")); // one colour: in the material
  EXPECT_TRUE(left["primitives"][1]["attributes"].contains("COLOR_0"));  // colours per corner
  bool blended = false;
  bool blue = false;
  for (const json& material : gltf["materials"]) {
    const json& pbr = material["pbrMetallicRoughness"];
    blue = blue || pbr["baseColorFactor"] == json::parse("[0, 0, 1, 1]");
    if (material.value("alphaMode", "") == "BLEND") {
      blended = true;
      EXPECT_EQ(pbr["baseColorFactor"][3], 0.5);
      // The expected roughness is the square root of 2 / (shininess + 2). With the yellow
      // material's 64 that is the root of 2 / 66, about 0.174.
      EXPECT_NEAR(pbr["roughnessFactor"].get<double>(), std::sqrt(2.0 / 66.0), 1e-6);
    }
  }
  EXPECT_TRUE(blended);
  EXPECT_TRUE(blue);

  QuarnTool_Export(models, (work / "cubes.glb").string());
  ExpectValidGltf(work / "cubes.glb");
}

// An unnamed instance of a part that draws nothing would be a node with nothing in it, which glTF
// forbids (tinygltf writes it as null): it is left out, and so is an unnamed assembly of only such.
TEST(QuarnToolExport, NodesThatShowNothingUnnamedAreLeftOut)
{
  const fs::path work = WorkDirectory("empty-nodes");
  ModelData_Model model = TwoCubes();
  Handle(ModelData_Part) nothing = new ModelData_Part("");
  Handle(ModelData_Assembly) holder = new ModelData_Assembly("");
  holder->AddInstance(Place("", nothing, 0));
  Handle(ModelData_Assembly) top = new ModelData_Assembly("with empties");
  top->AddInstance(Place("", nothing, 1));
  top->AddInstance(Place("", holder, 2));
  top->AddInstance(Place("kept", nothing, 3)); // a name is worth a node
  model.AddRoot(Place("extra", top, 0));
  QuarnTool_Export({{"m", model}}, (work / "m.gltf").string());
  ExpectValidGltf(work / "m.gltf");
  const json gltf = json::parse(FileText(work / "m.gltf"));
  std::vector<std::string> names;
  for (const json& node : gltf["nodes"]) {
    ASSERT_TRUE(node.is_object());
    names.push_back(node.value("name", ""));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"m", "root", "left", "right", "left", "extra", "kept"}));
}

// Takes the JSON chunk out of a binary glTF file. The file header is 12 bytes, then come the
// chunk's length and type at 4 bytes each, so the JSON starts at byte 20. The length is stored
// little-endian and copied as it is, which needs a little-endian host and a file of at least 20
// bytes.
json GlbJson(const fs::path& file)
{
  const std::string bytes = FileText(file);
  std::uint32_t length = 0;
  std::memcpy(&length, bytes.data() + 12, 4);
  return json::parse(bytes.substr(20, length));
}

TEST(QuarnToolExport, GltfInMetresYUpWithNormalsSplitWhereCornersDiffer)
{
  const fs::path work = WorkDirectory("units");
  // Two triangles over a shared edge, in inches; the shared points get one normal on one side and
  // another on the other, so each needs two vertices.
  ModelData_IndexedTriangleSet set;
  const double points[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1};
  // The triangles share the edge between points 1 and 2. Points 0 and 3 have one corner each and
  // would need no split.
  const std::int32_t triangles[] = {0, 1, 2, 1, 3, 2};
  set.AddCoordinates(points, 4, triangles, 6);
  const double normals[] = {0, 0, 1, 0, 0.6, 0.8};
  const std::int32_t corners[] = {0, 0, 0, 1, 1, 1};
  set.AddNormals(normals, 2, corners, 6);
  ModelData_PolyRepresentation shapes;
  shapes.Add(set);
  Handle(ModelData_Part) part = new ModelData_Part("sheet");
  part->AddRepresentation(shapes);
  ModelData_Model model;
  model.AddRoot(part);
  // The unit is given in millimetres, so 25.4 makes the coordinates inches.
  model.SetLengthUnit(25.4);

  // The root matrix should scale by the file's unit over the chosen one: 25.4 / 1000 = 0.0254 for
  // the default of metres, and 25.4 / 1 for a unit of 1.0. With Y up, a point (x, y, z) becomes
  // (x, z, −y) times that scale, written here column by column. An empty matrix stands for a root
  // node that must have none.
  const struct {
    std::optional<double> unit;
    std::optional<bool> y_up;
    bool normals;
    std::vector<double> matrix;
  } cases[] = {
      {std::nullopt, std::nullopt, true, {0.0254, 0, 0, 0, 0, 0, -0.0254, 0, 0, 0.0254, 0, 0, 0, 0, 0, 1}},
      {25.4, false, false, {}}, // the file's own unit and axes: no root transform
      {1.0, true, true, {25.4, 0, 0, 0, 0, 0, -25.4, 0, 0, 25.4, 0, 0, 0, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    const fs::path out = work / "sheet.glb";
    QuarnTool_ExportOptions options;
    options.unit = c.unit;
    options.y_up = c.y_up;
    options.normals = c.normals;
    QuarnTool_Export({{"sheet", model}}, out.string(), options);
    ExpectValidGltf(out);
    const json gltf = GlbJson(out);
    if (c.matrix.empty()) {
      EXPECT_FALSE(gltf["nodes"][0].contains("matrix"));
    } else {
      ASSERT_TRUE(gltf["nodes"][0].contains("matrix"));
      for (std::size_t k = 0; k < 16; ++k) {
        EXPECT_NEAR(gltf["nodes"][0]["matrix"][k].get<double>(), c.matrix[k], 1e-12) << k;
      }
    }
    const json& attributes = gltf["meshes"][0]["primitives"][0]["attributes"];
    EXPECT_EQ(attributes.contains("NORMAL"), c.normals);
    // Points 1 and 2 are split when normals are written: 6 vertices, else the 4 points.
    EXPECT_EQ(gltf["accessors"][attributes["POSITION"].get<int>()]["count"], c.normals ? 6 : 4);
  }
}

// STL has no instances, so placements must be written out as triangles in full, in contrast to the
// shared meshes of glTF. The upper-case extension also checks that the format is chosen regardless
// of case.
TEST(QuarnToolExport, StlPlacesEveryTriangleAndObjHasMaterials)
{
  const fs::path work = WorkDirectory("stl");
  const std::vector<QuarnTool_NamedModel> models{{"cubes", TwoCubes()}};
  QuarnTool_Export(models, (work / "cubes.STL").string());
  const std::string stl = FileText(work / "cubes.STL");
  // A binary STL file is an 80-byte header, a 4-byte triangle count and 50 bytes per triangle.
  // Anything shorter than 84 bytes has no count to copy below. Here the count is 40, so the file
  // must be 84 + 2000 = 2084 bytes.
  ASSERT_GE(stl.size(), 84u);
  std::uint32_t count = 0;
  std::memcpy(&count, stl.data() + 80, 4);
  EXPECT_EQ(count, 14u + 12u + 14u); // the left part placed twice
  EXPECT_EQ(stl.size(), 84u + 50u * count);

  QuarnTool_Export(models, (work / "cubes.obj").string());
  const std::string obj = FileText(work / "cubes.obj");
  EXPECT_NE(obj.find("mtllib"), std::string::npos);
  EXPECT_TRUE(fs::exists(work / "cubes.mtl"));
}

// A part "bracket" with four items: a cube "body", two polylines "edges" whose points differ in colour,
// three green points "marks" and a datum plane "datum" (construction geometry); placed once by "placed"
// under "root", beside an unnamed instance of a part that draws nothing.
ModelData_Model LinesPointsAndItems()
{
  ModelData_IndexedTriangleSet body = Cube();
  body.SetName("body");
  ModelData_PolylineSet edges;
  const double corners[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 1};
  edges.AddPoints(corners, 4);
  const std::int32_t outline[] = {0, 1, 2};
  const std::int32_t rise[] = {2, 3};
  edges.AddPolyline(outline, 3);
  edges.AddPolyline(rise, 2);
  const ModelData_Color colors[] = {{1, 0, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}};
  edges.AddColors(colors, 4);
  edges.SetName("edges");
  ModelData_PointSet marks;
  const double spots[] = {0, 0, 2, 1, 0, 2, 0, 1, 2};
  marks.AddPoints(spots, 3);
  const ModelData_Color green[] = {{0, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}};
  marks.AddColors(green, 3);
  marks.SetName("marks");
  ModelData_IndexedTriangleSet datum;
  const double square[] = {-1, -1, 3, 2, -1, 3, 2, 2, 3, -1, 2, 3};
  const std::int32_t halves[] = {0, 1, 2, 0, 2, 3};
  datum.AddCoordinates(square, 4, halves, 6);
  datum.SetName("datum");
  datum.SetConstruction(true);
  ModelData_PolyRepresentation shapes;
  shapes.Add(body);
  shapes.Add(edges);
  shapes.Add(marks);
  shapes.Add(datum);
  Handle(ModelData_Part) bracket = new ModelData_Part("bracket");
  bracket->AddRepresentation(shapes);
  Handle(ModelData_Part) nothing = new ModelData_Part("nothing");

  Handle(ModelData_Assembly) top = new ModelData_Assembly("top");
  top->AddInstance(Place("placed", bracket, 0));
  top->AddInstance(Place("", nothing, 5));
  ModelData_Model model;
  model.AddRoot(Place("root", top, 0));
  return model;
}

TEST(QuarnToolSummary, LineSetsAndItemsInJson)
{
  const json summary = SummaryJson(LinesPointsAndItems());
  const json& totals = summary["totals"];
  EXPECT_EQ(totals["meshes"], 2);
  EXPECT_EQ(totals["polyline_sets"], 1);
  EXPECT_EQ(totals["polylines"], 2);
  EXPECT_EQ(totals["polyline_points"], 4);
  EXPECT_EQ(totals["point_sets"], 1);
  EXPECT_EQ(totals["point_set_points"], 3);
  EXPECT_EQ(totals["construction_sets"], 1);
  const json& part = summary["parts"][0];
  EXPECT_EQ(part["meshes"][1]["item"], "datum");
  EXPECT_EQ(part["meshes"][1]["construction"], true);
  EXPECT_EQ(part["line_sets"], json::parse(R"([
      {"kind": "polylines", "polylines": 2, "points": 4, "color": [1, 0, 0, 1], "appearance": null, "item": "edges",
       "construction": false},
      {"kind": "points", "polylines": 0, "points": 3, "color": [0, 1, 0, 1], "appearance": null, "item": "marks",
       "construction": false}])"));
}

// glTF: a mesh and a node per item, LINES and POINTS unlit, colours per point where they differ,
// construction marked in the node's extras; OBJ: a group per item, l and p records; STL: the triangles,
// and a word on what it left out.
TEST(QuarnToolExport, LinesPointsAndItemsInEveryFormat)
{
  const fs::path work = WorkDirectory("lines");
  const std::vector<QuarnTool_NamedModel> models{{"bracket", LinesPointsAndItems()}};
  const QuarnTool_ExportFigures figures = QuarnTool_Export(models, (work / "bracket.gltf").string());
  EXPECT_EQ(figures.summary, "7 nodes, 2 meshes, 3 materials, 14 triangles, 2 polylines, 3 points");
  EXPECT_TRUE(figures.warnings.empty());
  ExpectValidGltf(work / "bracket.gltf");
  const json gltf = json::parse(FileText(work / "bracket.gltf"));
  const json& nodes = gltf["nodes"];
  // The unnamed instance of the part that draws nothing has no node: glTF forbids an empty one.
  ASSERT_EQ(nodes.size(), 7u);
  EXPECT_EQ(nodes[1]["name"], "root");
  EXPECT_EQ(nodes[1]["children"], json::parse("[2]"));
  EXPECT_EQ(nodes[2]["name"], "placed");
  ASSERT_EQ(nodes[2]["children"], json::parse("[3, 4, 5, 6]"));
  std::vector<std::string> names;
  for (int i = 3; i < 7; ++i) {
    names.push_back(nodes[i]["name"]);
    EXPECT_EQ(gltf["meshes"][nodes[i]["mesh"].get<int>()]["name"], nodes[i]["name"]);
    EXPECT_EQ(nodes[i].contains("extras"), i == 6);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"body", "edges", "marks", "datum"}));
  EXPECT_EQ(nodes[6]["extras"], json::parse(R"({"construction": true})"));
  const json& lines = gltf["meshes"][nodes[4]["mesh"].get<int>()]["primitives"][0];
  EXPECT_EQ(lines["mode"], 1);
  EXPECT_EQ(gltf["accessors"][lines["indices"].get<int>()]["count"], 6); // three segments
  EXPECT_EQ(gltf["accessors"][lines["attributes"]["COLOR_0"].get<int>()]["count"], 4);
  const json& points = gltf["meshes"][nodes[5]["mesh"].get<int>()]["primitives"][0];
  EXPECT_EQ(points["mode"], 0);
  EXPECT_FALSE(points.contains("indices"));
  EXPECT_FALSE(points["attributes"].contains("COLOR_0")); // one colour: in the material
  const json& green = gltf["materials"][points["material"].get<int>()];
  EXPECT_EQ(green["pbrMetallicRoughness"]["baseColorFactor"], json::parse("[0, 1, 0, 1]"));
  EXPECT_TRUE(green["extensions"].contains("KHR_materials_unlit"));
  EXPECT_FALSE(gltf["materials"][gltf["meshes"][0]["primitives"][0]["material"].get<int>()].contains("extensions"));
  EXPECT_EQ(gltf["extensionsUsed"], json::parse(R"(["KHR_materials_unlit"])"));

  QuarnTool_ExportOptions skip;
  skip.skip_construction = true;
  const QuarnTool_ExportFigures skipped = QuarnTool_Export(models, (work / "skipped.glb").string(), skip);
  EXPECT_EQ(skipped.summary, "6 nodes, 1 mesh, 3 materials, 12 triangles, 2 polylines, 3 points "
                             "(1 construction set left out)");
  ExpectValidGltf(work / "skipped.glb");

  QuarnTool_Export(models, (work / "bracket.obj").string());
  std::istringstream obj(FileText(work / "bracket.obj"));
  std::vector<std::string> records;
  for (std::string line; std::getline(obj, line);) {
    if (line.rfind("g ", 0) == 0 || line.rfind("l ", 0) == 0 || line.rfind("p ", 0) == 0) {
      records.push_back(line);
    }
  }
  // The cube's 8 points come first, then the 4 of the polylines, then the 3 points.
  EXPECT_EQ(records, (std::vector<std::string>{"g body", "g edges", "l 9 10 11", "l 11 12", "g marks", "p 13 14 15",
                                               "g datum"}));
  EXPECT_NE(FileText(work / "bracket.mtl").find("illum 0"), std::string::npos);

  const QuarnTool_ExportFigures stl = QuarnTool_Export(models, (work / "bracket.stl").string());
  EXPECT_EQ(stl.triangles, 14u);
  EXPECT_EQ(stl.warnings, std::vector<std::string>{"holds triangles only: 2 polylines and 3 points are left out"});
}

TEST(QuarnToolExport, RefusesWhatItCannotWriteFaithfully)
{
  const fs::path work = WorkDirectory("refusals");
  try {
    QuarnTool_Export({{"m", TwoCubes()}}, (work / "x.ply").string());
    FAIL() << "wrote a format the tool does not know";
  } catch (const QuarnTool_Error& e) {
    EXPECT_NE(std::string(e.what()).find("must be .glb, .gltf, .stl, .obj, .html or .step"), std::string::npos)
        << e.what();
  }
  EXPECT_FALSE(fs::exists(work / "x.ply"));
  EXPECT_THROW(QuarnTool_Export({{"m", ModelData_Model()}}, (work / "empty.glb").string()), QuarnTool_Error);

  ModelData_IndexedTriangleSet far;
  const double points[] = {0, 0, 0, 1e39, 0, 0, 0, 1, 0};
  const std::int32_t triangle[] = {0, 1, 2};
  far.AddCoordinates(points, 3, triangle, 3);
  ModelData_PolyRepresentation shapes;
  shapes.Add(far);
  Handle(ModelData_Part) part = new ModelData_Part("far");
  part->AddRepresentation(shapes);
  ModelData_Model model;
  model.AddRoot(part);
  try {
    QuarnTool_Export({{"m", model}}, (work / "far.glb").string());
    FAIL() << "wrote a point that single precision cannot hold";
  } catch (const QuarnTool_Error& e) {
    EXPECT_NE(std::string(e.what()).find("part \"far\""), std::string::npos) << e.what();
  }

  ModelData_PolyRepresentation cube;
  cube.Add(Cube());
  Handle(ModelData_Part) leaf = new ModelData_Part("deep");
  leaf->AddRepresentation(cube);
  Handle(ModelData_ElementTarget) below = leaf;
  for (int level = 0; level < 20; ++level) {
    Handle(ModelData_Assembly) assembly = new ModelData_Assembly("level");
    assembly->AddInstance(Place("down", below, 0));
    below = assembly;
  }
  ModelData_Model deep;
  deep.AddRoot(below);
  QuarnTool_ExportOptions shallow;
  shallow.max_depth = 10;
  EXPECT_THROW(QuarnTool_Export({{"m", deep}}, (work / "deep.glb").string(), shallow), QuarnTool_Error);
  shallow.max_depth = 20;
  QuarnTool_Export({{"m", deep}}, (work / "deep.glb").string(), shallow);
  ExpectValidGltf(work / "deep.glb");
}

// A 2 × 2 PNG: top row red, green; bottom row blue, white.
ModelData_Picture TwoByTwo()
{
  const std::uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 2;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  Base_Vector<std::uint8_t> png(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, rgba, 0, nullptr));
  png.resize(size);
  return ModelData_Picture::FromFile(std::move(png));
}

// Two unit squares side by side (x from 0 to 2), each over the whole picture with u = x - its left side,
// v = y (a seam at x = 1), and a fifth triangle beside them without texture coordinates; a material of
// diffuse (1, 0.5, 0.25) with the picture, repeated along s, clamped along t, under `function` and the
// map (u, v) → (1 - v, u).
ModelData_Model TexturedTiles(ModelData_Texture::Function function)
{
  ModelData_IndexedTriangleSet set;
  const double points[] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0, 1, 1, 0, 2, 1, 0, 3, 0, 0};
  const std::int32_t triangles[] = {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4, 2, 6, 5};
  set.AddCoordinates(points, 7, triangles, 15);
  const double uv[] = {0, 0, 1, 0, 1, 1, 0, 1};
  const std::int32_t corners[] = {0, 1, 2, 0, 2, 3, 0, 1, 2, 0, 2, 3, -1, -1, -1};
  set.AddTextureCoordinates(uv, 4, corners, 15);
  ModelData_Texture texture(TwoByTwo());
  texture.SetWrap(ModelData_Texture::Wrap::Repeat, ModelData_Texture::Wrap::ClampToEdge);
  texture.SetFunction(function);
  texture.SetTransformation(ModelData_TextureTransformation(0, -1, 1, 1, 0, 0));
  ModelData_Appearance appearance(ModelData_Material({0, 0, 0, 1}, {1, 0.5f, 0.25f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 0));
  appearance.SetTexture(texture);
  set.SetAppearance(appearance);
  ModelData_PolyRepresentation shapes;
  shapes.Add(set);
  Handle(ModelData_Part) part = new ModelData_Part("tiles");
  part->AddRepresentation(shapes);
  ModelData_Model model;
  model.AddRoot(part);
  return model;
}

// The floats of a GLB accessor, `width` a value.
std::vector<std::vector<float>> GlbFloats(const std::string& glb, const json& gltf, int accessor, int width)
{
  std::uint32_t jsonLength = 0;
  std::memcpy(&jsonLength, glb.data() + 12, 4);
  const char* bin = glb.data() + 20 + jsonLength + 8;
  const json& a = gltf["accessors"][accessor];
  const json& view = gltf["bufferViews"][a["bufferView"].get<int>()];
  const std::size_t at = view.value("byteOffset", 0u) + a.value("byteOffset", 0u);
  const std::size_t stride = view.value("byteStride", 4u * std::size_t(width));
  std::vector<std::vector<float>> values(a["count"].get<std::size_t>(), std::vector<float>(std::size_t(width)));
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::memcpy(values[i].data(), bin + at + i * stride, 4 * std::size_t(width));
  }
  return values;
}

TEST(QuarnToolExport, TexturedTrianglesGetTheirPictureInGlb)
{
  const fs::path work = WorkDirectory("textured");
  using F = ModelData_Texture::Function;
  // The base colour factor: the material's where the picture multiplies it, white where it replaces it.
  const struct {
    F function;
    std::array<double, 4> factor;
  } cases[] = {{F::Default, {1, 0.5, 0.25, 1}},
               {F::Modulate, {1, 0.5, 0.25, 1}},
               {F::Replace, {1, 1, 1, 1}},
               {F::Blend, {1, 0.5, 0.25, 1}},
               {F::Decal, {1, 1, 1, 1}}};
  for (const auto& c : cases) {
    const fs::path out = work / "tiles.glb";
    const QuarnTool_ExportFigures figures = QuarnTool_Export({{"tiles", TexturedTiles(c.function)}}, out.string());
    EXPECT_EQ(figures.meshes, 1u);
    EXPECT_EQ(figures.textured_meshes, 1u);
    EXPECT_EQ(figures.pictures, 1u);
    const json gltf = GlbJson(out);
    const json& material = gltf["materials"][gltf["meshes"][0]["primitives"][0]["material"].get<int>()];
    const json factor = material["pbrMetallicRoughness"].value("baseColorFactor", json::array({1, 1, 1, 1}));
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(factor[k].get<double>(), c.factor[k]) << int(c.function) << " " << k;
    }
  }
  ExpectValidGltf(work / "tiles.glb");
  // The last case's file in full: the textured triangles and the other one are a primitive each.
  const std::string glb = FileText(work / "tiles.glb");
  const json gltf = GlbJson(work / "tiles.glb");
  const json& primitives = gltf["meshes"][0]["primitives"];
  ASSERT_EQ(primitives.size(), 2u);
  EXPECT_EQ(
      gltf["materials"][primitives[0]["material"].get<int>()]["pbrMetallicRoughness"]["baseColorTexture"]["index"], 0);
  EXPECT_FALSE(primitives[1]["attributes"].contains("TEXCOORD_0"));
  EXPECT_FALSE(
      gltf["materials"][primitives[1]["material"].get<int>()]["pbrMetallicRoughness"].contains("baseColorTexture"));
  EXPECT_EQ(gltf["samplers"],
            json::parse(R"([{"magFilter": 9729, "minFilter": 9987, "wrapS": 10497, "wrapT": 33071}])"));
  EXPECT_EQ(gltf["images"][0]["mimeType"], "image/png");
  // 6 points, the 2 of the seam twice; the map applied: (u, v) → (1 - v, u), written as glTF's (u, 1 - v).
  const auto positions = GlbFloats(glb, gltf, primitives[0]["attributes"]["POSITION"].get<int>(), 3);
  const auto uv = GlbFloats(glb, gltf, primitives[0]["attributes"]["TEXCOORD_0"].get<int>(), 2);
  ASSERT_EQ(positions.size(), 8u);
  ASSERT_EQ(uv.size(), 8u);
  std::set<std::array<float, 3>> vertices; // x, y and u before the map
  for (std::size_t v = 0; v < 8; ++v) {
    EXPECT_EQ(uv[v][0], 1 - positions[v][1]) << v;
    vertices.insert({positions[v][0], positions[v][1], 1 - uv[v][1]});
  }
  const std::set<std::array<float, 3>> expected = {{0, 0, 0}, {1, 0, 1}, {1, 0, 0}, {2, 0, 1},
                                                   {0, 1, 0}, {1, 1, 1}, {1, 1, 0}, {2, 1, 1}};
  EXPECT_EQ(vertices, expected);
}

TEST(QuarnToolExport, NoTexturesLeavesThemOutAndFormatsWithoutAppearancesSaySo)
{
  const fs::path work = WorkDirectory("untextured");
  QuarnTool_ExportOptions options;
  options.textures = false;
  const QuarnTool_ExportFigures figures = QuarnTool_Export(
      {{"tiles", TexturedTiles(ModelData_Texture::Function::Replace)}}, (work / "tiles.glb").string(), options);
  EXPECT_EQ(figures.textured_meshes, 0u);
  EXPECT_TRUE(figures.warnings.empty());
  const json gltf = GlbJson(work / "tiles.glb");
  EXPECT_FALSE(gltf.contains("images"));
  EXPECT_FALSE(gltf.contains("textures"));
  ASSERT_EQ(gltf["meshes"][0]["primitives"].size(), 1u);
  EXPECT_FALSE(gltf["meshes"][0]["primitives"][0]["attributes"].contains("TEXCOORD_0"));
  // The material's own colour.
  EXPECT_EQ(gltf["materials"][0]["pbrMetallicRoughness"]["baseColorFactor"], json::parse("[1, 0.5, 0.25, 1]"));

  const QuarnTool_ExportFigures stl =
      QuarnTool_Export({{"tiles", TexturedTiles(ModelData_Texture::Function::Replace)}}, (work / "tiles.stl").string());
  EXPECT_EQ(stl.warnings, std::vector<std::string>{"holds no textures: the pictures of 1 textured mesh are left out"});
  EXPECT_EQ(stl.triangles, 5u);
  EXPECT_TRUE(QuarnTool_Export({{"tiles", TexturedTiles(ModelData_Texture::Function::Replace)}},
                               (work / "tiles.stl").string(), options)
                  .warnings.empty());
}

// .gltf and OBJ write the picture beside them; when their main file cannot be made, none of their files
// stays.
TEST(QuarnToolExport, PicturesBesideTheFileAreKeptOnlyWithIt)
{
  const fs::path work = WorkDirectory("beside");
  const ModelData_Model model = TexturedTiles(ModelData_Texture::Function::Modulate);
  const ModelData_Picture picture = TwoByTwo(); // the same bytes as the model's
  const auto bytes = [](const ModelData_Picture& p) { return std::string(p.Bytes().begin(), p.Bytes().end()); };
  // A name that is no URI as it stands: the .gltf names its files percent-encoded ('#' would start a
  // fragment).
  QuarnTool_Export({{"tiles", model}}, (work / "tiles #1.gltf").string());
  ExpectValidGltf(work / "tiles #1.gltf");
  EXPECT_EQ(FileText(work / "tiles #1_1.png"), bytes(picture));
  const json gltf = json::parse(FileText(work / "tiles #1.gltf"));
  EXPECT_EQ(gltf["buffers"][0]["uri"], "tiles%20%231.bin");
  EXPECT_EQ(gltf["images"][0]["uri"], "tiles%20%231_1.png");
  QuarnTool_Export({{"tiles", model}}, (work / "tiles.obj").string());
  EXPECT_EQ(FileText(work / "tiles_1.png"), bytes(picture));
  EXPECT_NE(FileText(work / "tiles.mtl").find("\nmap_Kd tiles_1.png\n"), std::string::npos);

  for (const char* name : {"stuck.gltf", "stuck.obj"}) {
    fs::create_directory(work / name); // the main file cannot be opened for writing
    EXPECT_THROW(QuarnTool_Export({{"tiles", model}}, (work / name).string()), QuarnTool_Error) << name;
    EXPECT_FALSE(fs::exists(work / "stuck_1.png")) << name;
    EXPECT_FALSE(fs::exists(work / "stuck.bin")) << name;
    EXPECT_FALSE(fs::exists(work / "stuck.mtl")) << name;
  }
}

// The format table: each row found by its name and its extensions, and what it says it can do.
TEST(QuarnToolFormats, EachRowIsFoundByNameAndExtension)
{
  const struct {
    const char* path;
    const char* name; // "" when no format has the extension
    bool piped;
  } cases[] = {
      {"a.glb", "glb", true},   {"a.GLTF", "gltf", true},  {"dir/a.stl", "stl", true}, {"a.b.obj", "obj", true},
      {"a.html", "html", true}, {"a.step", "step", false}, {"a.STP", "step", false},   {"a.ply", "", false},
      {".glb", "", false},      {"dir.glb/x", "", false},  {"a.glb.", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QuarnTool_ExportFormatOf(c.path), c.name) << c.path;
    const std::optional<QuarnTool_Format> format = QuarnTool_FormatOfPath(c.path);
    if (format) {
      EXPECT_EQ(QuarnTool_FormatOfName(c.name), format) << c.path;
      EXPECT_EQ(QuarnTool_CanWriteToStandardOutput(*format), c.piped) << c.path;
    }
  }
  for (const QuarnTool_FormatInfo& row : QuarnTool_Formats()) {
    EXPECT_EQ(QuarnTool_FormatOfName(row.name), row.format) << row.name;
    EXPECT_EQ(QuarnTool_FormatOfPath(std::string("x") + QuarnTool_FormatExtension(row.format)), row.format);
    EXPECT_NE(row.write, nullptr) << row.name;
    // A family's first row describes it; every other row stands right after a row of its family.
    const bool first = &row == &QuarnTool_Formats().front() || std::string((&row - 1)->family) != row.family;
    EXPECT_EQ(row.help != nullptr && row.title != nullptr, first) << row.name;
  }
  EXPECT_EQ(QuarnTool_FormatOfName("ply"), std::nullopt);
}

// The help's lists come from the table: its paragraphs are wrapped as the help always was.
TEST(QuarnToolFormats, HelpWordsComeFromTheTable)
{
  const QuarnTool_FormatWords& words = QuarnTool_FormatWords::Get();
  EXPECT_EQ(QuarnTool_Listed(words.offered, ", ", " or "), "glb, gltf, stl, obj or html");
  EXPECT_EQ(QuarnTool_Listed(words.extensions, ", ", " or "), ".glb, .gltf, .stl, .obj, .html or .step");
  EXPECT_EQ(QuarnTool_Listed(words.titled, ", ", " or "),
            "glTF 2.0 (.glb, .gltf), STL (.stl), OBJ (.obj), a web page (.html) or STEP (.step)");
  EXPECT_EQ(words.piped_help, "GLB (or with --format gltf, stl, obj or html that format)");
  EXPECT_EQ(QuarnTool_Listed(words.metres, ", ", " and "), "glTF and HTML");
  EXPECT_EQ(QuarnTool_Listed(words.model, ", ", " and "), "STL and OBJ");
  ASSERT_EQ(words.described.size(), 5u);
  EXPECT_EQ(words.described[0],
            "  .glb, .gltf   glTF 2.0 (a .gltf comes with a .bin beside it): a node per instance with its\n"
            "                transformation, one mesh per item of a part (triangles, lines, points) shared by\n"
            "                its instances, PBR materials, normals; in metres with +Y up (a root node scales and\n"
            "                turns the model)\n");
  EXPECT_EQ(words.described[1],
            "  .stl          binary STL, every triangle placed in world space, with facet normals (no lines or\n"
            "                points)\n");
  EXPECT_EQ(words.described[4],
            "  .step, .stp   STEP AP214: the assembly structure with names, placements and colours, each part\n"
            "                from its exact geometry (B-rep) or, without one, its triangles as faceted shells,\n"
            "                its polylines as curves, in the model's length unit\n");

  const struct {
    const char* lead;
    std::string text;
    std::string wrapped;
  } cases[] = {
      {"", "", "\n"},
      {"  -x   ", "one  two", "  -x   one two\n"},
      // A word that ends at column 99 stays; one past it goes to the next line, under the text.
      {"ab ", std::string(93, 'a') + " bc", "ab " + std::string(93, 'a') + " bc\n"},
      {"ab ", std::string(93, 'a') + " bcd", "ab " + std::string(93, 'a') + "\n   bcd\n"},
      {"", std::string(120, 'z') + " y", std::string(120, 'z') + "\ny\n"}, // a word longer than a line
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QuarnTool_Wrapped(c.lead, c.text), c.wrapped) << c.text;
  }
}

// QuarnTool_Export through the rows: the line a writer reports, and standard output for the format that
// cannot go there. (STEP is written through its row by quarn_cli.convert_others: writing it here would
// need the leak suppressions of Open CASCADE's registrations in this whole program.)
TEST(QuarnToolFormats, ExportGoesThroughTheRows)
{
  const fs::path work = WorkDirectory("rows");
  const QuarnTool_ExportFigures glb = QuarnTool_Export({{"cubes", TwoCubes()}}, (work / "cubes.glb").string());
  EXPECT_EQ(glb.summary, "5 nodes, 3 meshes, 3 materials, 26 triangles");
  for (const QuarnTool_Format format : {QuarnTool_Format::Step}) {
    try {
      QuarnTool_Export({{"cubes", TwoCubes()}}, "-", format);
      FAIL() << QuarnTool_FormatName(format) << " written to standard output";
    } catch (const QuarnTool_Error& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind(std::string("cannot write ") + QuarnTool_FormatName(format) + " to standard output", 0),
                0u)
          << message;
      EXPECT_NE(message.find("(use glb, gltf, stl, obj or html)"), std::string::npos) << message;
    }
  }
}

TEST(QuarnToolCheck, SectionsAreJudgedByWhatReadingLeft)
{
  QuarnTool_Outcome outcome;
  outcome.label = "x.prc";
  outcome.has_conformance = true;
  outcome.conformance.has_layout = true;
  outcome.conformance.file_structures = 2;
  const auto section = [](std::size_t structure, const char* name, std::uint64_t bits, bool ones) {
    Base_SectionConformance s;
    s.file_structure = structure;
    s.section = name;
    s.read = true;
    s.entity_code = 303;
    s.inflated_bytes = 100;
    s.bits_left = bits;
    s.ones_left = ones;
    return s;
  };
  outcome.conformance.sections = {section(0, "globals", 3, false), section(0, "tree", 24, false),
                                  section(0, "tessellation", 9, true), section(1, "globals", 0, false)};
  Base_SectionConformance failed;
  failed.file_structure = 1;
  failed.section = "tree";
  failed.error = "file structure 1, tree section, entity 999, bit 12: Failed to read the entity";
  outcome.conformance.sections.push_back(failed);
  Base_SectionConformance unreached;
  unreached.file_structure = 1;
  unreached.section = "tessellation";
  outcome.conformance.sections.push_back(unreached);
  Base_SectionConformance geometry;
  geometry.file_structure = 1;
  geometry.section = "geometry";
  geometry.skipped = true;
  outcome.conformance.sections.push_back(geometry);
  outcome.conformance.sections[1].entity_name = "ASM_FileStructureTree";
  outcome.conformance.sections[4].failed_entity_code = 999;
  outcome.conformance.error = failed.error;
  outcome.conformance.minimal_version_for_read = 8137;
  outcome.conformance.authoring_version = 8137;
  outcome.error = "PRC_Parser: failed";

  std::ostringstream out;
  EXPECT_EQ(QuarnTool_PrintCheck(out, outcome), 2u);
  EXPECT_EQ(out.str(),
            "x.prc: 2 file structures\n"
            "  header:           read; version 8137 needed to read, written by version 8137\n"
            "  file structure 0\n"
            "    globals:        entity 303, 100 bytes, read to its end (3 zero bits to the byte)\n"
            "    tree:           ASM_FileStructureTree (303), 100 bytes, read to its end; padding: 3 zero bytes after "
            "the entity\n"
            "    tessellation:   entity 303, 100 bytes, ERROR: 9 bits left after the entity hold a 1: the "
            "reading went out of step (the entity ends at bit 791)\n"
            "  file structure 1\n"
            "    globals:        entity 303, 100 bytes, read to its end (0 zero bits to the byte)\n"
            "    tree:           ERROR: reading failed in entity 999: file structure 1, tree section, entity 999, "
            "bit 12: Failed to read the entity\n"
            "    tessellation:   not reached\n"
            "    geometry:       not read (exact geometry was not asked for)\n"
            "result: 2 errors\n");

  // A feature the reader does not support is not a fault of the file: no error, and said in words.
  QuarnTool_Outcome unsupported = outcome;
  unsupported.conformance.sections[2].ones_left = false;
  unsupported.conformance.sections[4].failed_entity_code = 173;
  unsupported.conformance.sections[4].failed_entity_name = "TESS_3D_Compressed";
  unsupported.unsupported = true;
  unsupported.unsupported_variant = "Compressed PRC tesselations";
  unsupported.supported_variant = "Uncompressed PRC tesselations";
  std::ostringstream words;
  EXPECT_EQ(QuarnTool_PrintCheck(words, unsupported), 0u);
  EXPECT_NE(words.str().find("    tree:           not read: it holds TESS_3D_Compressed (173), which uses Compressed "
                             "PRC tesselations; this reader reads Uncompressed PRC tesselations only"),
            std::string::npos)
      << words.str();
  EXPECT_NE(words.str().find("result: conforms in what was read (2 sections not read)\n"), std::string::npos)
      << words.str();
}

std::string DataFile(const char* name)
{
  return std::string(QUARN_TEST_DATA_DIR) + "/" + name;
}

// The output path is quoted but the items are not, because the shell must split them into separate
// arguments. The data file paths inside them must therefore contain no spaces.
void MakePdf(const fs::path& out, const std::string& items)
{
  const std::string command = std::string("'") + QUARN_MAKE_PDF + "' '" + out.string() + "' " + items;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// --max-memory's sizes: bytes, or powers of 1024 with their unit; nothing else, not 0, not past 64 bits.
TEST(QuarnToolBudget, SizesAreBytesOrPowersOf1024)
{
  const std::pair<const char*, std::optional<std::uint64_t>> cases[] = {
      {"1", 1},
      {"4096", 4096},
      {"512K", 512u << 10},
      {"512KiB", 512u << 10},
      {"3M", 3u << 20},
      {"2G", std::uint64_t(2) << 30},
      {"16GiB", std::uint64_t(16) << 30},
      {"18446744073709551615", ~std::uint64_t(0)},
      {"17179869183G", std::uint64_t(17179869183) << 30},
      {"17179869184G", std::nullopt},
      {"18446744073709551616", std::nullopt},
      {"0", std::nullopt},
      {"0M", std::nullopt},
      {"", std::nullopt},
      {"M", std::nullopt},
      {"-1", std::nullopt},
      {"1.5G", std::nullopt},
      {"2g", std::nullopt},
      {"2 G", std::nullopt},
      {"2T", std::nullopt},
  };
  for (const auto& [text, bytes] : cases) {
    EXPECT_EQ(QuarnTool_SizeOfText(text), bytes) << text;
  }
}

TEST(QuarnToolPdf, FindsEveryPrcStreamOfThe3DAnnotations)
{
  const fs::path work = WorkDirectory("pdf");
  const fs::path pdf = work / "model.pdf";
  MakePdf(pdf, "prc:" + DataFile("tess_cube.prc") + " same link u3d:" + DataFile("wire.prc") +
                   " page ref:" + DataFile("triangles.prc") + " prc:" + DataFile("groups.prc"));
  EXPECT_TRUE(QuarnTool_IsPdf(pdf.string()));
  const auto streamsOf = [&](const fs::path& file, std::size_t maxBytes = std::size_t(1) << 31) {
    const fs::path directory = work / ("streams-" + file.stem().string() + "-" + std::to_string(maxBytes));
    fs::remove_all(directory);
    fs::create_directories(directory);
    return QuarnTool_PrcStreamsOfPdf(file.string(), directory.string(), maxBytes);
  };
  const std::vector<QuarnTool_PdfStream> streams = streamsOf(pdf);
  ASSERT_EQ(streams.size(), 3u);
  const char* files[] = {"tess_cube.prc", "triangles.prc", "groups.prc"};
  const std::size_t pages[] = {1, 2, 2};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string expected = FileText(DataFile(files[i]));
    EXPECT_EQ(FileText(streams[i].path), expected) << files[i];
    EXPECT_EQ(streams[i].bytes, expected.size());
    EXPECT_EQ(streams[i].page, pages[i]);
  }
  EXPECT_EQ(streams[1].annotation, 1u);
  EXPECT_EQ(streams[2].annotation, 2u);

  // A limit on the decoded size stops an inflation bomb.
  EXPECT_THROW(streamsOf(pdf, 100), QuarnTool_Error);

  const fs::path none = work / "none.pdf";
  MakePdf(none, "u3d:" + DataFile("wire.prc") + " link");
  // A PDF with no PRC stream is refused with the reason: no 3D annotation, or none that holds PRC.
  const auto refusal = [&](const fs::path& file) {
    try {
      streamsOf(file);
    } catch (const QuarnTool_Error& error) {
      return std::string(error.what());
    }
    return std::string();
  };
  EXPECT_EQ(refusal(none), none.string() + ": refused: the PDF's 3D annotations hold no PRC stream (U3D, or none at "
                                           "all), and this reader reads PRC only");
  const fs::path flat = work / "flat.pdf";
  MakePdf(flat, "link");
  EXPECT_EQ(refusal(flat),
            flat.string() + ": refused: the PDF holds no 3D model: none of its pages has a 3D annotation");

  EXPECT_FALSE(QuarnTool_IsPdf(DataFile("groups.prc")));
  EXPECT_THROW(streamsOf(DataFile("groups.prc")), QuarnTool_Error);
}

// The format of a single conversion: the extension's, or --format's where the output has no extension
// or is standard output; a disagreement is refused with one line and no format.
TEST(QuarnToolUsage, OutputFormatOfExtensionAndOption)
{
  using F = QuarnTool_Format;
  struct Case {
    std::optional<F> option;
    std::string out;
    std::optional<F> expected; // none: refused (or no format at all, when `why` is empty)
    std::string why;
  };
  const Case cases[] = {
      {std::nullopt, "a.glb", F::Glb, ""},
      {std::nullopt, "dir.v2/A.STL", F::Stl, ""},
      {std::nullopt, "a.step", F::Step, ""},
      {std::nullopt, "-", F::Glb, ""},
      {std::nullopt, "a", std::nullopt, ""},
      {std::nullopt, "a.dat", std::nullopt, ""},
      {F::Stl, "a.stl", F::Stl, ""},
      {F::Stl, "a", F::Stl, ""},
      {F::Obj, "-", F::Obj, ""},
      {F::Stl, "out.glb", std::nullopt,
       "--format stl and the output out.glb disagree: its extension .glb is glb's; name it out.stl or leave out "
       "--format"},
      {F::Glb, "dir/a.gltf", std::nullopt,
       "--format glb and the output dir/a.gltf disagree: its extension .gltf is gltf's; name it dir/a.glb or leave "
       "out --format"},
      {F::Glb, "a.step", std::nullopt,
       "--format glb and the output a.step disagree: its extension .step is step's; name it a.glb or leave out "
       "--format"},
      {F::Glb, "a.dat", std::nullopt,
       "--format glb and the output a.dat disagree: its extension .dat is no format's; name it a.glb or leave out "
       "--format"},
  };
  for (const Case& c : cases) {
    std::string why = "stale";
    const QuarnTool_FormatInfo* format = QuarnTool_OutputFormatOf(c.option, c.out, why);
    EXPECT_EQ(format ? std::optional<F>(format->format) : std::nullopt, c.expected) << c.out;
    EXPECT_EQ(why, c.why) << c.out;
  }
}

} // namespace
} // namespace quarn::tool::test
