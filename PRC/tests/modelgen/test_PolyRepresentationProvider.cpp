// Mesh providers: points scaled and placed, colours and appearances from styles and materials,
// compressed and missing tessellations, and the entities they keep alive.

#include "ModelGenTest_Entities.hxx"
#include <Base_ReaderParametersImpl.hxx>
#include <ModelData_Assembly.hxx>
#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_Instance.hxx>
#include <ModelData_Model.hxx>
#include <ModelData_Part.hxx>
#include <PRCModelG_Appearance.hxx>
#include <PRCModelG_GraphicsState.hxx>
#include <PRCModelG_PolyRepresentationProvider.hxx>
#include <PRCModelG_Transfer.hxx>
#include <QuarnTest_Helpers.hxx>

#include <gtest/gtest.h>

#include <cmath>

namespace quarn::internal::test {
namespace {

using Face_ = PRCSchema_TESS_Face;

std::shared_ptr<PRCModelG_PolyRepresentationProvider>
Provider(const PRCSchema_Handle& tess, const PRCSchema_Handle& style = {}, std::array<double, 3> scale = {1, 1, 1})
{
  auto provider = Base_MakeShared<PRCModelG_PolyRepresentationProvider>(scale);
  provider->tessellation = tess;
  provider->style = style;
  return provider;
}

const ModelData_PolyShapeList& Feed(ModelData_PolyRepresentation& representation,
                                    const std::shared_ptr<PRCModelG_PolyRepresentationProvider>& provider)
{
  representation.AddProvider(provider);
  return representation.Get();
}

ModelData_IndexedTriangleSet OneSet(const std::shared_ptr<PRCModelG_PolyRepresentationProvider>& provider)
{
  ModelData_PolyRepresentation representation;
  const auto& shapes = Feed(representation, provider);
  EXPECT_EQ(shapes.Size(), 1u);
  return shapes.Size() == 1 ? ModelData_IndexedTriangleSet(shapes[0]) : ModelData_IndexedTriangleSet();
}

void ExpectColor(const ModelData_Color& color, float r, float g, float b, float a)
{
  EXPECT_FLOAT_EQ(color.Red(), r);
  EXPECT_FLOAT_EQ(color.Green(), g);
  EXPECT_FLOAT_EQ(color.Blue(), b);
  EXPECT_FLOAT_EQ(color.Alpha(), a);
}

TEST(ModelGenProvider, PointsArePlacedThenScaledAndIndicesKept)
{
  auto provider = Provider(Tess(FivePoints(), {0, 3, 6}), {}, {10, 10, 10});
  ModelData_IndexedTriangleSet set = OneSet(provider);
  ASSERT_EQ(set.NumberOfPoints(), 5u);
  EXPECT_EQ(set.NumberOfTriangles(), 1u);
  EXPECT_TRUE(set.Point(4).IsEqual(gp_XYZ(20, 20, 20), 0));
  std::int32_t a, b, c;
  set.Triangle(0, a, b, c);
  EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({0, 1, 2}));
  EXPECT_FALSE(set.HasColors());
  EXPECT_FALSE(set.HasAppearance());

  // p' = scale ⊙ (L · p): a translation by (1, 0, 0), then the scale (1, 2, 3).
  provider = Provider(Tess(FivePoints(), {0, 3, 6}), {}, {1, 2, 3});
  ModelData_Transformation shift;
  shift.SetTranslationPart(1, 0, 0);
  provider->placement = shift;
  set = OneSet(provider);
  EXPECT_TRUE(set.Point(4).IsEqual(gp_XYZ(3, 4, 6), 1e-12));
}

gp_XYZ Normal(const ModelData_IndexedTriangleSet& set, std::size_t corner)
{
  gp_XYZ n;
  EXPECT_TRUE(set.CornerNormal(corner, n)) << "corner " << corner;
  return n;
}

TEST(ModelGenProvider, StoredNormalsReachTheCornersThroughPlacementAndScale)
{
  // One triangle of three vertices, each a normal entry then a point entry (both times 3).
  const auto tess = [](std::vector<double> normals, std::vector<std::uint32_t> indexes) {
    PRCSchema_Handle t = Tess(FivePoints(), indexes, {Face({Face_::KindTriangles, 0, {1}})});
    Mut<PRCSchema_TESS_3D>(t).normal_coordinates.assign(normals.begin(), normals.end());
    return t;
  };
  const double h = std::sqrt(0.5);
  const std::vector<double> normals = {0, 0, 1, h, h, 0};
  auto provider = Provider(tess(normals, {0, 0, 3, 3, 0, 6}));
  ModelData_IndexedTriangleSet set = OneSet(provider);
  ASSERT_EQ(set.NumberOfTriangles(), 1u);
  EXPECT_TRUE(Normal(set, 0).IsEqual(gp_XYZ(0, 0, 1), 1e-12));
  EXPECT_TRUE(Normal(set, 1).IsEqual(gp_XYZ(h, h, 0), 1e-12));

  // Points scale by (1, 2, 1): a normal goes through the inverse transpose, (1, 1/2, 0), made unit.
  provider = Provider(tess(normals, {0, 0, 3, 3, 0, 6}), {}, {1, 2, 1});
  set = OneSet(provider);
  EXPECT_TRUE(Normal(set, 1).IsEqual(gp_XYZ(2, 1, 0) / std::sqrt(5.0), 1e-12));
  // A mirroring placement keeps the normal on the side the mirrored triangle faces.
  provider = Provider(tess(normals, {0, 0, 3, 3, 0, 6}));
  ModelData_Transformation mirror;
  mirror.SetRotationPart(1, 0, 0, 0, 1, 0, 0, 0, -1);
  provider->placement = mirror;
  set = OneSet(provider);
  EXPECT_TRUE(Normal(set, 0).IsEqual(gp_XYZ(0, 0, -1), 1e-12));

  // An entry past the normals: every corner gets a normal computed from the triangle instead.
  provider = Provider(tess(normals, {0, 0, 30, 3, 0, 6}));
  set = OneSet(provider);
  ASSERT_TRUE(set.HasNormals());
  for (std::size_t corner = 0; corner < 3; ++corner) {
    EXPECT_TRUE(Normal(set, corner).IsEqual(gp_XYZ(0, 0, 1), 1e-12));
  }
}

TEST(ModelGenProvider, RecalculatedNormalsAreSmoothWithinTheCreaseAngleAndSplitAcrossIt)
{
  // Two triangles over the edge A-B, folded by 20 degrees: (A, B, C) in z = 0, (B, A, D) turned about x.
  const double fold = 20 * M_PI / 180;
  const std::vector<double> points = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -std::cos(fold), std::sin(fold)};
  const struct {
    double crease; // degrees
    bool smooth;
  } cases[] = {{30, true}, {10, false}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.crease);
    PRCSchema_Handle t = Tess(points, {0, 3, 6, 3, 0, 9}, {Face({Face_::KindTriangles, 0, {2}})}, true);
    Mut<PRCSchema_TESS_3D>(t).crease_angle = c.crease;
    const ModelData_IndexedTriangleSet set = OneSet(Provider(t));
    ASSERT_EQ(set.NumberOfTriangles(), 2u);
    // Corner 0 is A in the first triangle, corner 4 is A in the second.
    const gp_XYZ first = Normal(set, 0);
    const gp_XYZ second = Normal(set, 4);
    EXPECT_NEAR(first.Modulus(), 1.0, 1e-12);
    EXPECT_EQ(first.IsEqual(second, 1e-12), c.smooth);
    // C belongs to the first triangle only: its own face normal either way.
    EXPECT_TRUE(Normal(set, 2).IsEqual(gp_XYZ(0, 0, 1), 1e-12));
  }

  // A fan of many triangles in distinct directions around one point still ends, each corner with a unit
  // normal.
  std::vector<double> fan = {0, 0, 0};
  std::vector<std::uint32_t> indexes;
  constexpr int Blades = 2000;
  for (int k = 0; k <= Blades; ++k) {
    const double a = k * 0.003;
    fan.insert(fan.end(), {std::cos(a), std::sin(a), std::sin(7.0 * a)});
  }
  for (std::uint32_t k = 1; k <= Blades; ++k) {
    indexes.insert(indexes.end(), {0, 3 * k, 3 * (k + 1)});
  }
  PRCSchema_Handle t = Tess(fan, indexes, {Face({Face_::KindTriangles, 0, {Blades}})}, true);
  Mut<PRCSchema_TESS_3D>(t).crease_angle = 1;
  const ModelData_IndexedTriangleSet set = OneSet(Provider(t));
  ASSERT_EQ(set.NumberOfTriangles(), std::size_t(Blades));
  for (std::size_t corner = 0; corner < set.NumberOfCorners(); corner += 97) {
    EXPECT_NEAR(Normal(set, corner).Modulus(), 1.0, 1e-9);
  }
}

TEST(ModelGenProvider, LeftOpenCasesNeverReadOutsideTheLists)
{
  // A partial point at the end is dropped; the triangle naming it goes with it.
  std::vector<double> coordinates = FivePoints();
  coordinates.pop_back();
  ModelData_IndexedTriangleSet set = OneSet(Provider(Tess(coordinates, {0, 0, 3, 3, 6, 6, 3, 3, 6, 6, 12, 12})));
  EXPECT_EQ(set.NumberOfPoints(), 4u);
  EXPECT_EQ(set.NumberOfTriangles(), 1u);

  // No indices: no points either.
  set = OneSet(Provider(Tess(FivePoints(), {})));
  EXPECT_TRUE(set.IsEmpty());

  // No content block: an empty set that still carries the item's appearance.
  auto tess = Tess(FivePoints(), {0, 3, 6});
  Mut<PRCSchema_TESS_3D>(tess).content = nullptr;
  set = OneSet(Provider(tess, ColorStyle(Rgb(1, 0, 0))));
  EXPECT_TRUE(set.IsEmpty());
  EXPECT_TRUE(set.Appearance().HasColor());
}

TEST(ModelGenProvider, CompressedOrMissingTessellations)
{
  auto provider = Base_MakeShared<PRCModelG_PolyRepresentationProvider>(std::array<double, 3>{1, 1, 1});
  provider->compressed_tessellation = PRCSchema_New<PRCSchema_TESS_3D_Compressed>();
  ModelData_IndexedTriangleSet set = OneSet(provider);
  EXPECT_FALSE(set.IsNull());
  EXPECT_TRUE(set.IsEmpty());

  ModelData_PolyRepresentation representation;
  EXPECT_EQ(Feed(representation, Base_MakeShared<PRCModelG_PolyRepresentationProvider>(std::array<double, 3>{1, 1, 1}))
                .Size(),
            0u);
}

TEST(ModelGenProvider, FirstFaceStyleColoursEveryKeptVertex)
{
  const auto green = ColorStyle(Rgb(0, 1, 0));
  // Two faces; the second face's triangle names a point past the coordinates and is dropped.
  const auto tess = Tess(FivePoints(), {0, 3, 6, 3, 6, 99},
                         {Face({Face_::KindTriangles, 0, {1}, 0, {green, ColorStyle(Rgb(1, 0, 0))}}),
                          Face({Face_::KindTriangles, 3, {1}})},
                         true);
  ModelData_IndexedTriangleSet set = OneSet(Provider(tess));
  EXPECT_EQ(set.NumberOfTriangles(), 1u);
  ASSERT_EQ(set.Colors().size(), 1u);
  ExpectColor(set.Colors()[0], 0, 1, 0, 1);
  EXPECT_EQ(set.ColorIndices().size(), 3u);

  // Faces without styles, or a first style slot left null: no colours.
  for (const auto& styles :
       {std::vector<PRCSchema_Handle>{}, std::vector<PRCSchema_Handle>{PRCSchema_Handle(), green}}) {
    const auto plain = Tess(FivePoints(), {0, 3, 6}, {Face({Face_::KindTriangles, 0, {1}, 0, styles})}, true);
    EXPECT_FALSE(OneSet(Provider(plain)).HasColors());
  }
  EXPECT_FALSE(OneSet(Provider(Tess(FivePoints(), {0, 3, 6}))).HasColors());

  // A material style colours by its diffuse colour and diffuse alpha.
  const auto material =
      MaterialStyle(Material(Rgb(0, 0, 0), Rgb(0, 0, 1), Rgb(0, 0, 0), Rgb(1, 1, 1), 0.5, {1, 0.4, 1, 1}));
  set = OneSet(Provider(Tess(FivePoints(), {0, 3, 6}, {Face({Face_::KindTriangles, 0, {1}, 0, {material}})}, true)));
  ASSERT_EQ(set.Colors().size(), 1u);
  ExpectColor(set.Colors()[0], 0, 0, 1, 0.4f);
}

TEST(ModelGenProvider, VertexColoursOfTheFacesColourTheirCorners)
{
  const auto white = ColorStyle(Rgb(1, 1, 1));
  const auto tess = Tess(FivePoints(), {0, 3, 6, 6, 9, 12},
                         {Face({Face_::KindTriangles,
                                0,
                                {1},
                                0,
                                {white},
                                {PRCSchema_MakeColorCell(255, 0, 0), PRCSchema_MakeColorCell(0, 255, 0),
                                 PRCSchema_MakeColorCell(255, 0, 0)}}),
                          Face({Face_::KindTriangles, 3, {1}})},
                         true);
  ModelData_IndexedTriangleSet set = OneSet(Provider(tess));
  ASSERT_EQ(set.NumberOfCorners(), 6u);
  ModelData_Color color;
  const float expected[6][3] = {{1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  for (std::size_t corner = 0; corner < 6; ++corner) {
    SCOPED_TRACE(corner);
    ASSERT_TRUE(set.CornerColor(corner, color));
    ExpectColor(color, expected[corner][0], expected[corner][1], expected[corner][2], 1);
  }
  EXPECT_EQ(set.Colors().size(), 3u); // red, green and the face style's white, once each
}

TEST(ModelGenAppearance, FromColourAndMaterialStyles)
{
  // Colour styles: transparency / 255 as opacity; a missing colour gives no appearance at all.
  ModelData_Appearance appearance =
      PRCModelG_AppearanceOf(Mut<PRCSchema_GRAPH_Style>(ColorStyle(Rgb(1, 0, 0), 51))).value();
  ASSERT_TRUE(appearance.HasColor());
  ExpectColor(appearance.Color(), 1, 0, 0, 0.2f);
  ExpectColor(PRCModelG_AppearanceOf(Mut<PRCSchema_GRAPH_Style>(ColorStyle(Rgb(0, 0, 1)))).value().Color(), 0, 0, 1, 1);
  EXPECT_FALSE(PRCModelG_AppearanceOf(Mut<PRCSchema_GRAPH_Style>(ColorStyle(nullptr, 51))).has_value());

  // Material styles: four colours with their alphas, shininess × 128.
  const auto material = Material(Rgb(0.1, 0.1, 0.1), Rgb(1, 1, 0), nullptr, Rgb(1, 1, 1), 0.5, {0.5, 0.25, 1, 0.75});
  appearance = PRCModelG_AppearanceOf(Mut<PRCSchema_GRAPH_Style>(MaterialStyle(material))).value();
  ASSERT_TRUE(appearance.HasMaterial());
  const ModelData_Material& m = appearance.Material();
  ExpectColor(m.AmbientColor(), 0.1f, 0.1f, 0.1f, 0.5f);
  ExpectColor(m.DiffuseColor(), 1, 1, 0, 0.25f);
  ExpectColor(m.EmissiveColor(), 0, 0, 0, 1);
  ExpectColor(m.SpecularColor(), 1, 1, 1, 0.75f);
  EXPECT_FLOAT_EQ(m.Shininess(), 64);

  // A texture application stands for its material; no material at all gives the default appearance.
  const auto application = PRCSchema_New<PRCSchema_GRAPH_TextureApplication>();
  Mut<PRCSchema_GRAPH_TextureApplication>(application).material = material;
  EXPECT_EQ(PRCModelG_AppearanceOf(Mut<PRCSchema_GRAPH_Style>(MaterialStyle(application))), appearance);
  EXPECT_TRUE(PRCModelG_AppearanceOf(Mut<PRCSchema_GRAPH_Style>(MaterialStyle(nullptr))).value().IsDefault());
  EXPECT_TRUE(PRCModelG_AppearanceOf(
                  Mut<PRCSchema_GRAPH_Style>(MaterialStyle(PRCSchema_New<PRCSchema_GRAPH_TextureApplication>())))
                  .value()
                  .IsDefault());

  // The item's style becomes the set's appearance.
  ModelData_IndexedTriangleSet set = OneSet(Provider(Tess(FivePoints(), {0, 3, 6}), MaterialStyle(material)));
  EXPECT_EQ(set.Appearance(), appearance);
}

TEST(ModelGenAppearance, MaterialAlphasThatAreUnsetOrOpaqueLeaveTheOpacityToTheStyle)
{
  struct Case {
    const char* what;
    std::array<double, 4> alphas;
    int transparency;              // -1: not defined
    std::array<float, 4> expected; // ambient, diffuse, emissive, specular alphas
  };
  const Case cases[] = {
      {"all 0 is unset: opaque", {0, 0, 0, 0}, -1, {1, 1, 1, 1}},
      {"unset, with a transparency", {0, 0, 0, 0}, 51, {1, 0.2f, 1, 1}},
      {"all 1, with a transparency", {1, 1, 1, 1}, 102, {1, 0.4f, 1, 1}},
      {"all 1, no transparency", {1, 1, 1, 1}, -1, {1, 1, 1, 1}},
      {"alphas of their own win", {0.5, 0.25, 1, 0.75}, 51, {0.5f, 0.25f, 1, 0.75f}},
      {"one of four 0 is a real 0", {0, 1, 1, 1}, -1, {0, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto style = MaterialStyle(Material(Rgb(1, 0, 0), Rgb(0, 1, 0), Rgb(0, 0, 0), Rgb(1, 1, 1), 0.5, c.alphas));
    if (c.transparency >= 0) {
      Mut<PRCSchema_GRAPH_Style>(style).is_transparency_defined = true;
      Mut<PRCSchema_GRAPH_Style>(style).transparency = static_cast<std::uint8_t>(c.transparency);
    }
    const ModelData_Material m = PRCModelG_AppearanceOf(Mut<PRCSchema_GRAPH_Style>(style)).value().Material();
    EXPECT_FLOAT_EQ(m.AmbientColor().Alpha(), c.expected[0]);
    EXPECT_FLOAT_EQ(m.DiffuseColor().Alpha(), c.expected[1]);
    EXPECT_FLOAT_EQ(m.EmissiveColor().Alpha(), c.expected[2]);
    EXPECT_FLOAT_EQ(m.SpecularColor().Alpha(), c.expected[3]);
  }
}

TEST(ModelGenAppearance, TheSetsAppearanceAndFaceColourFollowWhatAViewerShows)
{
  const auto red = ColorStyle(Rgb(1, 0, 0));
  const auto green = ColorStyle(Rgb(0, 1, 0));
  const auto blue = ColorStyle(Rgb(0, 0, 1));
  const auto noColour = ColorStyle(nullptr); // colour number 0
  struct Case {
    const char* what;
    PRCSchema_Handle item, face, imposed, above;
    std::optional<std::array<float, 3>> appearance; // none: the set has no appearance
    std::optional<std::array<float, 3>> colour;     // the faces' colour; none: no colours
  };
  using RGB = std::array<float, 3>;
  const Case cases[] = {
      {"the item's style alone", red, {}, {}, {}, RGB{1, 0, 0}, std::nullopt},
      {"the first face's style before the item's", red, green, {}, {}, RGB{0, 1, 0}, RGB{0, 1, 0}},
      {"a face style without an item style", {}, green, {}, blue, std::nullopt, RGB{0, 1, 0}},
      {"an item style with no colour", noColour, green, {}, {}, std::nullopt, RGB{0, 1, 0}},
      {"a face style with no colour", red, noColour, {}, {}, RGB{1, 0, 0}, std::nullopt},
      {"no style: the nearest one above", {}, {}, {}, blue, RGB{0, 0, 1}, std::nullopt},
      {"an imposed style replaces both", red, green, blue, {}, RGB{0, 0, 1}, RGB{0, 0, 1}},
      {"an imposed style with no colour", red, green, noColour, {}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<PRCSchema_Handle> faceStyles;
    if (c.face) {
      faceStyles.push_back(c.face);
    }
    auto provider =
        Provider(Tess(FivePoints(), {0, 3, 6}, {Face({Face_::KindTriangles, 0, {1}, 0, faceStyles})}, true), c.item);
    provider->imposed_style = c.imposed;
    provider->inherited_style = c.above;
    const ModelData_IndexedTriangleSet set = OneSet(provider);
    EXPECT_EQ(set.HasAppearance(), c.appearance.has_value());
    if (c.appearance && set.HasAppearance()) {
      ASSERT_TRUE(set.Appearance().HasColor());
      ExpectColor(set.Appearance().Color(), (*c.appearance)[0], (*c.appearance)[1], (*c.appearance)[2], 1);
    }
    EXPECT_EQ(set.HasColors(), c.colour.has_value());
    if (c.colour && set.HasColors()) {
      ExpectColor(set.Colors()[0], (*c.colour)[0], (*c.colour)[1], (*c.colour)[2], 1);
    }
  }

  // Vertex colours are kept under an imposed style, which colours the corners that have none.
  const auto tess = Tess(FivePoints(), {0, 3, 6, 6, 9, 12},
                         {Face({Face_::KindTriangles,
                                0,
                                {1},
                                0,
                                {green},
                                {PRCSchema_MakeColorCell(255, 0, 0), PRCSchema_MakeColorCell(255, 0, 0),
                                 PRCSchema_MakeColorCell(255, 0, 0)}}),
                          Face({Face_::KindTriangles, 3, {1}})},
                         true);
  auto provider = Provider(tess, red);
  provider->imposed_style = blue;
  const ModelData_IndexedTriangleSet set = OneSet(provider);
  ModelData_Color color;
  ASSERT_TRUE(set.CornerColor(0, color));
  ExpectColor(color, 1, 0, 0, 1);
  ASSERT_TRUE(set.CornerColor(3, color));
  ExpectColor(color, 0, 0, 1, 1);
}

TEST(ModelGenAppearance, StylesAreImposedThroughTheColourInheritanceBits)
{
  namespace B = PRCModelG_Behaviour;
  const auto red = ColorStyle(Rgb(1, 0, 0));
  const auto green = ColorStyle(Rgb(0, 1, 0));
  struct Case {
    const char* what;
    PRCSchema_Handle above_style;
    std::uint16_t above_bits;
    std::uint16_t node_bits;
    PRCSchema_Handle expected; // the node's style
    bool imposed;
    bool below_imposed; // on the node below, which has no bits
  };
  const Case cases[] = {
      {"a father bit imposes", red, B::FatherHeritColor, 0, red, true, true},
      {"a son bit above imposes too", red, B::SonHeritColor, 0, red, true, true},
      // ... and imposes its own style on what lies below it.
      {"a son bit below keeps its own", red, B::FatherHeritColor, B::SonHeritColor, green, false, true},
      {"no bit above: the node's own", red, B::Show, 0, green, false, false},
      {"no style above imposes nothing", {}, B::FatherHeritColor, 0, green, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto above = Graphics("above", c.above_style);
    const auto node = Graphics("node", green);
    Mut<PRCSchema_ROOT_PRCBaseWithGraphics>(above).behaviour_1 = static_cast<std::uint8_t>(c.above_bits);
    Mut<PRCSchema_ROOT_PRCBaseWithGraphics>(node).behaviour_1 = static_cast<std::uint8_t>(c.node_bits);
    const PRCModelG_GraphicsState top = PRCModelG_GraphicsState::Enter(PRCModelG_GraphicsState(), above);
    const PRCModelG_GraphicsState state = PRCModelG_GraphicsState::Enter(top, node);
    EXPECT_EQ(state.style, c.expected);
    EXPECT_EQ(state.style_imposed, c.imposed);
    // An imposition passes on below a node that is imposed upon.
    EXPECT_EQ(PRCModelG_GraphicsState::Enter(state, Graphics("below", green)).style_imposed, c.below_imposed);
  }

  // Through a transfer: the occurrence's style reaches the item's set through part and items.
  const auto occurrenceBase = Graphics("root", red);
  Mut<PRCSchema_ROOT_PRCBaseWithGraphics>(occurrenceBase).behaviour_1 = B::Show | B::FatherHeritColor;
  const auto tess = Tess(FivePoints(), {0, 3, 6}, {Face({Face_::KindTriangles, 0, {1}, 0, {green}})}, true);
  const auto root = Occurrence("root", PartDefinition("part", {PolyBrep(tess, green)}));
  Mut<PRCSchema_ASM_ProductOccurrence>(root).base = occurrenceBase;
  ModelData_Model model;
  Base_ProgressStatus status;
  ASSERT_TRUE(PRCModelG_Transfer(ModelOf(root), model, status, Base_ReaderParametersImpl()));
  const auto instance = Handle(ModelData_Instance)::DownCast(model.Roots().at(0));
  const auto part = instance->Assembly()->Instances().at(0)->Part();
  const ModelData_IndexedTriangleSet set(part->Representations().at(0).Get()[0]);
  ExpectColor(set.Appearance().Color(), 1, 0, 0, 1);
  ExpectColor(set.Colors().at(0), 1, 0, 0, 1);
}

TEST(ModelGenProvider, KeepsItsEntitiesAliveAfterTheTreeIsReleased)
{
  ModelData_PolyRepresentation representation;
  {
    auto tess =
        Tess(FivePoints(), {0, 3, 6}, {Face({Face_::KindTriangles, 0, {1}, 0, {ColorStyle(Rgb(0, 1, 0))}})}, true);
    auto model = ModelOf(Occurrence("root", PartDefinition("part", {PolyBrep(tess, ColorStyle(Rgb(1, 0, 0)))})));
    representation.AddProvider(Provider(tess, ColorStyle(Rgb(1, 0, 0))));
  }
  ASSERT_EQ(representation.NumberOfPendingProviders(), 1u);
  const auto& shapes = representation.Get();
  ASSERT_EQ(shapes.Size(), 1u);
  const ModelData_IndexedTriangleSet set(shapes[0]);
  EXPECT_EQ(set.NumberOfTriangles(), 1u);
  EXPECT_EQ(set.NumberOfPoints(), 5u);
  EXPECT_TRUE(set.HasColors());
  EXPECT_TRUE(set.Appearance().HasColor());
}

// On several threads the reader builds the meshes ahead of the host's first Get (Prepare): the
// representation then gets the set it would have got, and a failure to build it when Get asks.
TEST(ModelGenProvider, PreparedAheadFeedsWhatFeedingWouldAndFailsWhenAsked)
{
  const auto make = [] {
    auto tess =
        Tess(FivePoints(), {0, 3, 6}, {Face({Face_::KindTriangles, 0, {1}, 0, {ColorStyle(Rgb(0, 1, 0))}})}, true);
    auto provider = Provider(tess, ColorStyle(Rgb(1, 0, 0)), {1, 2, 3});
    ModelData_Transformation shift;
    shift.SetTranslationPart(1, 0, 0);
    provider->placement = shift;
    provider->name = "item";
    return provider;
  };
  const ModelData_IndexedTriangleSet fed = OneSet(make());
  auto prepared = make();
  prepared->Prepare();
  const ModelData_IndexedTriangleSet ahead = OneSet(prepared);
  ASSERT_EQ(ahead.NumberOfPoints(), fed.NumberOfPoints());
  ASSERT_EQ(ahead.NumberOfTriangles(), fed.NumberOfTriangles());
  for (std::size_t i = 0; i < fed.NumberOfPoints(); ++i) {
    EXPECT_TRUE(ahead.Point(i).IsEqual(fed.Point(i), 0)) << i;
  }
  EXPECT_EQ(ahead.Colors().size(), fed.Colors().size());
  EXPECT_EQ(ahead.Appearance().HasColor(), fed.Appearance().HasColor());
  EXPECT_EQ(ahead.Name(), fed.Name());

  auto failing = make();
  {
    const AllocationFailure failure(0);
    failing->Prepare(); // the failure is kept, not thrown
  }
  ModelData_PolyRepresentation representation;
  representation.AddProvider(failing);
  EXPECT_THROW(representation.Get(), std::bad_alloc);
  EXPECT_EQ(representation.Get().Size(), 0u); // asked once, as any provider that raises
}

} // namespace
} // namespace quarn::internal::test
