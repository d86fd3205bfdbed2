// End to end: the Asymptote fixtures read and transferred, with what their scripts draw; and the
// triangle data of the corpus decoded by its face descriptors.

#include "ModelGenTest_Entities.hxx"

#include <Base_Exception.hxx>
#include <Base_ReaderParametersImpl.hxx>
#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_Instance.hxx>
#include <ModelData_Model.hxx>
#include <ModelData_Part.hxx>
#include <PRCBase_Exception.hxx>
#include <PRCModelG_PartConverter.hxx>
#include <PRCModelG_Transfer.hxx>
#include <PRCModelG_TriangleDecoder.hxx>
#include <PRCRM_Parser.hxx>
#include <PRCTest_Support.hxx>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace quarn::internal::test {
namespace {

// PostScript points in millimetres: the unit of the fixtures' model files.
constexpr double kPoint = 25.4 / 72;

std::shared_ptr<PRCBase_Model> Parse(const std::string& path)
{
  const std::vector<std::uint8_t> file = ReadFileBytes(path);
  PRCRM_Parser parser(Base_ByteView(file.data(), file.size()));
  return parser.Parse();
}

ModelData_Model TransferFixture(const char* name)
{
  ModelData_Model model;
  const auto prc = Parse(DataPath(name));
  EXPECT_TRUE(prc);
  Base_ProgressStatus status;
  EXPECT_TRUE(PRCModelG_Transfer(prc, model, status, Base_ReaderParametersImpl()));
  EXPECT_TRUE(model.IsComplete());
  return model;
}

std::string Name(const Handle(ModelData_ElementTarget) & element)
{
  std::string name;
  for (int i = 1; i <= element->Name().Length(); ++i) {
    name += static_cast<char>(element->Name().Value(i));
  }
  return name;
}

// The root instance, checked to reference an assembly named as it is.
Handle(ModelData_Instance) RootInstance(const ModelData_Model& model, const std::string& name)
{
  EXPECT_EQ(model.NumberOfRoots(), 1u);
  if (model.NumberOfRoots() != 1) {
    return Handle(ModelData_Instance)();
  }
  auto root = Handle(ModelData_Instance)::DownCast(model.Roots()[0]);
  EXPECT_FALSE(root.IsNull());
  EXPECT_EQ(Name(root), name);
  EXPECT_FALSE(root->Assembly().IsNull());
  EXPECT_EQ(Name(root->Assembly()), name);
  return root;
}

// The one part placed in `instance`'s assembly, with its triangle sets.
Base_Vector<ModelData_IndexedTriangleSet> OnlyPartMeshes(const Handle(ModelData_Instance) & instance)
{
  Base_Vector<ModelData_IndexedTriangleSet> sets;
  const auto& children = instance->Assembly()->Instances();
  EXPECT_EQ(children.size(), 1u);
  if (children.size() != 1 || children[0]->Part().IsNull()) {
    ADD_FAILURE() << "no part";
    return sets;
  }
  EXPECT_EQ(Name(children[0]->Part()), ""); // Asymptote names no part definition
  for (const auto& shape : children[0]->Part()->Representations().at(0).Get()) {
    sets.emplace_back(shape);
  }
  return sets;
}

void ExpectColor(const ModelData_Color& color, float r, float g, float b, float a)
{
  EXPECT_NEAR(color.Red(), r, 1e-6);
  EXPECT_NEAR(color.Green(), g, 1e-6);
  EXPECT_NEAR(color.Blue(), b, 1e-6);
  EXPECT_NEAR(color.Alpha(), a, 1e-6);
}

// xmin, ymin, zmin, xmax, ymax, zmax of the set's points.
std::array<double, 6> Box(const ModelData_IndexedTriangleSet& set)
{
  std::array<double, 6> box{1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
  for (std::size_t i = 0; i < set.NumberOfPoints(); ++i) {
    const gp_XYZ p = set.Point(i);
    for (int k = 0; k < 3; ++k) {
      box[k] = std::min(box[k], p.Coord(k + 1));
      box[k + 3] = std::max(box[k + 3], p.Coord(k + 1));
    }
  }
  return box;
}

// Every triangle is a real one: three distinct points.
void ExpectProperTriangles(const ModelData_IndexedTriangleSet& set)
{
  for (std::size_t t = 0; t < set.NumberOfTriangles(); ++t) {
    std::int32_t a, b, c;
    set.Triangle(t, a, b, c);
    EXPECT_TRUE(a != b && b != c && a != c) << "triangle " << t;
  }
}

TEST(ModelGenFixtures, TrianglesIsAGreenMeshOfThreeTriangles)
{
  const ModelData_Model model = TransferFixture("triangles.prc");
  const auto root = RootInstance(model, "root");
  ASSERT_FALSE(root.IsNull());
  const auto sets = OnlyPartMeshes(root);
  ASSERT_EQ(sets.size(), 1u);
  const ModelData_IndexedTriangleSet& set = sets[0];
  EXPECT_EQ(set.NumberOfPoints(), 5u);
  EXPECT_EQ(set.NumberOfTriangles(), 3u);
  ExpectProperTriangles(set);
  // v = {O, X, Y, Z, X+Y}, triangles {0,1,2}, {0,1,3}, {1,4,2}.
  std::int32_t a, b, c;
  set.Triangle(2, a, b, c);
  EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({1, 4, 2}));
  // Green from the face's style, on every corner; the item itself has no style.
  ASSERT_EQ(set.Colors().size(), 1u);
  ExpectColor(set.Colors()[0], 0, 1, 0, 1);
  EXPECT_EQ(set.ColorIndices().size(), 9u);
  EXPECT_FALSE(set.HasAppearance());
}

TEST(ModelGenFixtures, TessCubeIsARedCubeOfTwelveTriangles)
{
  const ModelData_Model model = TransferFixture("tess_cube.prc");
  const auto root = RootInstance(model, "root");
  ASSERT_FALSE(root.IsNull());
  const auto sets = OnlyPartMeshes(root);
  ASSERT_EQ(sets.size(), 1u);
  const ModelData_IndexedTriangleSet& set = sets[0];
  EXPECT_EQ(set.NumberOfPoints(), 8u);
  EXPECT_EQ(set.NumberOfTriangles(), 12u);
  ExpectProperTriangles(set);
  // Every point is used, each by a corner of at least three triangles.
  std::vector<int> uses(8, 0);
  for (const std::int32_t index : set.Indices()) {
    ++uses.at(index);
  }
  for (int u : uses) {
    EXPECT_GE(u, 3);
  }
  // A cube: equal sides. The root occurrence has no location, so its unit is not applied, and the
  // item's coordinate system is the identity.
  const auto box = Box(set);
  EXPECT_NEAR(box[3] - box[0], box[4] - box[1], 1e-9);
  EXPECT_NEAR(box[3] - box[0], box[5] - box[2], 1e-9);
  EXPECT_NEAR(box[0], 21.4669, 1e-3);
  EXPECT_FALSE(set.HasColors());
  ASSERT_TRUE(set.Appearance().HasMaterial());
  ExpectColor(set.Appearance().Material().DiffuseColor(), 1, 0, 0, 1);
}

TEST(ModelGenFixtures, GroupsIsAnAssemblyOfTwoPlacedCubes)
{
  const ModelData_Model model = TransferFixture("groups.prc");
  const auto root = RootInstance(model, "assembly");
  ASSERT_FALSE(root.IsNull());
  // The root's general transformation is the identity but for rounding.
  const auto matrix = root->Transformation().Matrix();
  const std::array<double, 12> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  for (int i = 0; i < 12; ++i) {
    EXPECT_NEAR(matrix[i], identity[i], 1e-12);
  }
  const auto& groups = root->Assembly()->Instances();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(Name(groups[0]), "left");
  EXPECT_EQ(Name(groups[1]), "right");
  const auto left = OnlyPartMeshes(groups[0]);
  const auto right = OnlyPartMeshes(groups[1]);
  ASSERT_EQ(left.size(), 1u);
  ASSERT_EQ(right.size(), 1u);
  EXPECT_NE(groups[0]->Assembly()->Instances()[0]->Part(), groups[1]->Assembly()->Instances()[0]->Part());
  for (const auto* set : {&left[0], &right[0]}) {
    EXPECT_EQ(set->NumberOfPoints(), 8u);
    EXPECT_EQ(set->NumberOfTriangles(), 12u);
    ExpectProperTriangles(*set);
  }
  // The occurrences' unit scales nothing: the cubes stay in the file's numbers, PostScript points, which
  // the model's unit says. The script's unit is the left cube's side: the right one is half of it and
  // starts four units to its right.
  EXPECT_NEAR(model.LengthUnit(), kPoint, 1e-12);
  const auto l = Box(left[0]);
  const auto r = Box(right[0]);
  const double unit = l[3] - l[0];
  EXPECT_NEAR(unit, 61.0887, 1e-3);
  EXPECT_NEAR(r[3] - r[0], unit / 2, 1e-6);
  EXPECT_NEAR(r[0] - l[0], 4 * unit, 1e-6);
  // Blue, and the yellow material: emissive black, specular white, shininess 0.5.
  ASSERT_TRUE(left[0].Appearance().HasMaterial());
  ExpectColor(left[0].Appearance().Material().DiffuseColor(), 0, 0, 1, 1);
  ASSERT_TRUE(right[0].Appearance().HasMaterial());
  const ModelData_Material yellow = right[0].Appearance().Material();
  ExpectColor(yellow.DiffuseColor(), 1, 1, 0, 1);
  ExpectColor(yellow.EmissiveColor(), 0, 0, 0, 1);
  ExpectColor(yellow.SpecularColor(), 1, 1, 1, 1);
  EXPECT_FLOAT_EQ(yellow.Shininess(), 64);
}

TEST(ModelGenFixtures, VertexColorsColourThePyramidsCorners)
{
  const ModelData_Model model = TransferFixture("vertex_colors.prc");
  const auto root = RootInstance(model, "root");
  ASSERT_FALSE(root.IsNull());
  const auto sets = OnlyPartMeshes(root);
  ASSERT_EQ(sets.size(), 1u);
  const ModelData_IndexedTriangleSet& set = sets[0];
  EXPECT_EQ(set.NumberOfPoints(), 5u);
  EXPECT_EQ(set.NumberOfTriangles(), 4u);
  ExpectProperTriangles(set);
  // Point k has the pen p[k]: red, green, blue, yellow, white; the apex (0.5, 0.5, 1) is white.
  const float pens[5][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 1, 1}};
  ASSERT_EQ(set.NumberOfCorners(), 12u);
  for (std::size_t corner = 0; corner < 12; ++corner) {
    SCOPED_TRACE(corner);
    const std::int32_t point = set.Indices()[corner];
    ModelData_Color color;
    ASSERT_TRUE(set.CornerColor(corner, color));
    ExpectColor(color, pens[point][0], pens[point][1], pens[point][2], 1);
  }
  const auto box = Box(set);
  EXPECT_NEAR(box[5] - box[2], box[3] - box[0], 1e-9); // as high as it is wide
}

TEST(ModelGenFixtures, MaterialOpacityHoldsTwoTranslucentCubes)
{
  const ModelData_Model model = TransferFixture("material_opacity.prc");
  const auto root = RootInstance(model, "root");
  ASSERT_FALSE(root.IsNull());
  const auto sets = OnlyPartMeshes(root);
  ASSERT_EQ(sets.size(), 2u);
  for (const auto& set : sets) {
    EXPECT_EQ(set.NumberOfPoints(), 8u);
    EXPECT_EQ(set.NumberOfTriangles(), 12u);
    ExpectProperTriangles(set);
    EXPECT_FALSE(set.HasColors());
  }
  ASSERT_TRUE(sets[0].Appearance().HasMaterial());
  ASSERT_TRUE(sets[1].Appearance().HasMaterial());
  const ModelData_Material red = sets[0].Appearance().Material();
  ExpectColor(red.DiffuseColor(), 1, 0, 0, 0.4f);
  EXPECT_FLOAT_EQ(red.Shininess(), 32);
  ModelData_Color color;
  ASSERT_TRUE(sets[1].Appearance().ToColor(color));
  ExpectColor(color, 0, 0, 1, 0.5f);
  // The second cube stands two units to the right of the first.
  const auto a = Box(sets[0]);
  const auto b = Box(sets[1]);
  EXPECT_NEAR(b[0] - a[0], 2 * (a[3] - a[0]), 1e-6);
}

TEST(ModelGenFixtures, ExactGeometryOnlyGivesNoPart)
{
  for (const auto& [file, name] : {std::pair{"nurbs_sphere.prc", "root"}, std::pair{"wire.prc", "curve"}}) {
    SCOPED_TRACE(file);
    const ModelData_Model model = TransferFixture(file);
    const auto root = RootInstance(model, name);
    ASSERT_FALSE(root.IsNull());
    EXPECT_EQ(root->Assembly()->NumberOfInstances(), 0u);
  }
}

TEST(ModelGenFixtures, ProvidersFeedAfterTheModelIsReleased)
{
  ModelData_PolyRepresentation representation;
  const std::array<double, 3> scale{1, 1, 1};
  {
    auto prc = Parse(DataPath("tess_cube.prc"));
    ASSERT_TRUE(prc);
    const auto& tree = Mut<PRCSchema_ASM_FileStructureTree>(prc->file_structures[0].tree);
    ASSERT_EQ(tree.part_definitions.size(), 1u);
    PartConverter converter(representation, scale, tree.part_definitions[0],
                            PRCSchema_As<PRCSchema_ASM_FileStructureGlobals>(prc->file_structures[0].globals));
    tree.part_definitions[0]->Accept(converter);
  }
  ASSERT_EQ(representation.NumberOfPendingProviders(), 1u);
  const auto& shapes = representation.Get();
  ASSERT_EQ(shapes.Size(), 1u);
  const ModelData_IndexedTriangleSet set(shapes[0]);
  EXPECT_EQ(set.NumberOfTriangles(), 12u);
  EXPECT_TRUE(set.Appearance().HasMaterial());
}

std::vector<std::string> CorpusFilesThatRead()
{
  std::vector<std::string> files;
  std::ifstream in(SharedPath("corpus/MANIFEST.md"));
  const std::regex row(R"(^\|\s*(\S+\.prc)\s*\|\s*\d+\s*\|\s*(reads|refused)\s*\|)");
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_search(line, m, row)) {
      files.push_back(m[1]);
    }
  }
  return files;
}

// Reading stops at the first error; the tessellations of the file structures read before it still
// stand in the parser's model.
TEST(ModelGenCorpus, EveryDecodedFaceNamesPointsInRange)
{
  const std::vector<std::string> files = CorpusFilesThatRead();
  if (files.empty()) {
    GTEST_SKIP() << "no corpus at " << SharedPath("corpus");
  }
  std::size_t decodedTessellations = 0;
  std::size_t triangles = 0;
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> file = ReadFileBytes(SharedPath("corpus/" + name));
    PRCRM_Parser parser(Base_ByteView(file.data(), file.size()));
    std::shared_ptr<PRCBase_Model> model;
    bool complete = false;
    try {
      model = parser.Parse();
      complete = true;
    } catch (const Base_Exception&) {
      model = parser.Model();
    }
    if (!model) {
      continue;
    }
    for (const PRCBase_FileStructureRecord& record : model->file_structures) {
      const auto* section = PRCSchema_As<PRCSchema_ASM_FileStructureTessellation>(record.tessellation_section);
      if (!section) {
        continue;
      }
      for (const PRCSchema_Handle& handle : section->tessellations) {
        const auto* tess = PRCSchema_As<PRCSchema_TESS_3D>(handle);
        const auto* content = tess ? PRCSchema_As<PRCSchema_ContentBaseTessData>(tess->content) : nullptr;
        if (!content || !PRCModelG_IsDecodableByFaces(*tess)) {
          continue;
        }
        const PRCModelG_DecodedTriangles decoded = PRCModelG_DecodeTriangles(*tess, content->coordinates.size() / 3);
        EXPECT_EQ(decoded.dropped_triangles, 0u);
        EXPECT_EQ(decoded.truncated_faces, 0u);
        ++decodedTessellations;
        triangles += decoded.indices.size() / 3;
      }
    }
    // Whatever reads in full transfers.
    if (!complete) {
      continue;
    }
    ModelData_Model host;
    Base_ProgressStatus status;
    EXPECT_NO_THROW(PRCModelG_Transfer(model, host, status, Base_ReaderParametersImpl()));
  }
  if (decodedTessellations == 0) {
    GTEST_SKIP() << "no tessellation of the corpus was read";
  }
  RecordProperty("decoded_tessellations", static_cast<int>(decodedTessellations));
  RecordProperty("triangles", static_cast<int>(triangles));
}

// Triangles of every placed part: a part's triangles count once per instance path that reaches it.
struct Placed {
  std::size_t instances = 0;
  std::size_t triangles = 0;
  std::size_t sets = 0;
  std::size_t sets_without_appearance = 0;
  std::size_t sets_with_a_zero_alpha = 0; // appearance or corner colours with opacity 0
};

void Walk(const Handle(ModelData_Instance) & instance, Placed& placed)
{
  ++placed.instances;
  if (!instance->Part().IsNull()) {
    for (const auto& shape : instance->Part()->Representations().at(0).Get()) {
      const ModelData_IndexedTriangleSet set(shape);
      if (set.IsNull()) {
        continue; // polylines and points
      }
      placed.triangles += set.NumberOfTriangles();
      ++placed.sets;
      placed.sets_without_appearance += !set.HasAppearance();
      ModelData_Color color;
      bool zero = set.HasAppearance() && set.Appearance().ToColor(color) && color.Alpha() == 0;
      for (const ModelData_Color& c : set.Colors()) {
        zero = zero || c.Alpha() == 0;
      }
      placed.sets_with_a_zero_alpha += zero;
    }
  }
  if (!instance->Assembly().IsNull()) {
    for (const auto& child : instance->Assembly()->Instances()) {
      Walk(child, placed);
    }
  }
}

// Assemblies stored one file structure per part, files whose file structure names a leaf as its
// root, and colours that viewers show otherwise than the stored values say.
TEST(ModelGenCorpus, AssembliesComeOutPlacedAndColouredAsViewersShowThem)
{
  struct Case {
    const char* file;
    std::size_t roots;
    const char* root_name;
    std::size_t instances;
    std::size_t placed_triangles;
    std::size_t sets_without_appearance;
  };
  const Case cases[] = {
      // One root from the model file, its parts reached through prototypes in other file structures.
      {"5517701-3D.stream-5.prc", 1, "5517701.iam", 9, 43462, 4},
      // One root assembly in ten file structures, every fastener placed.
      {"nist_ftc_assembly_7-8-9-10.stream-1158.prc", 1, "nist_ftc_assembly_7-8-9-10", 112, 136938, 6},
      // The model file names the real root where the file structure names a leaf.
      {"asyTUG3.stream-211.prc", 1, "root", 18, 0, 0},
      // Item styles that name no colour give no appearance instead of opaque black.
      {"Elysium_PDQ_Report_FAIL.stream-1320.prc", 1, nullptr, 2, 29512, 16},
      // The tail assembly: 39 file structures; materials whose four alphas are 0 are opaque.
      {"3D_interactive_PDF_with_eBOM_and_snapshots.stream-2758.prc", 1, nullptr, 73, 18700, 34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = SharedPath(std::string("corpus/") + c.file);
    if (!std::ifstream(path)) {
      GTEST_SKIP() << "no corpus at " << SharedPath("corpus");
    }
    ModelData_Model model;
    Base_ProgressStatus status;
    ASSERT_TRUE(PRCModelG_Transfer(Parse(path), model, status, Base_ReaderParametersImpl()));
    ASSERT_EQ(model.NumberOfRoots(), c.roots);
    const auto root = Handle(ModelData_Instance)::DownCast(model.Roots()[0]);
    if (c.root_name) {
      EXPECT_EQ(Name(root), c.root_name);
    }
    Placed placed;
    Walk(root, placed);
    EXPECT_EQ(placed.instances, c.instances);
    EXPECT_EQ(placed.triangles, c.placed_triangles);
    EXPECT_EQ(placed.sets_without_appearance, c.sets_without_appearance);
    EXPECT_EQ(placed.sets_with_a_zero_alpha, 0u);
  }
}

} // namespace
} // namespace quarn::internal::test
