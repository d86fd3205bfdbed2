// Mesh providers: points scaled and placed, colours and appearances from styles and materials,
// compressed and missing tessellations, and the entities they keep alive.

#include "ModelGenTest_Entities.hxx"
#include <ModelData_IndexedTriangleSet.hxx>
#include <PRCModelG_Appearance.hxx>
#include <PRCModelG_PolyRepresentationProvider.hxx>

#include <gtest/gtest.h>

namespace quarn::internal::test {
namespace {

using Face_ = PRCSchema_TESS_Face;

// Sets the plain tessellation and the style only. A test that needs a placement or a compressed
// tessellation sets it on the returned provider before feeding it, since the mesh is built when
// the representation is asked for its shapes.
std::shared_ptr<PRCModelG_PolyRepresentationProvider>
Provider(const PRCSchema_Handle& tess, const PRCSchema_Handle& style = {}, std::array<double, 3> scale = {1, 1, 1})
{
  auto provider = Base_MakeShared<PRCModelG_PolyRepresentationProvider>(scale);
  provider->tessellation = tess;
  provider->style = style;
  return provider;
}

// The returned list is reached through the representation, so the caller has to keep that
// representation alive while using the list.
const ModelData_PolyShapeList& Feed(ModelData_PolyRepresentation& representation,
                                    const std::shared_ptr<PRCModelG_PolyRepresentationProvider>& provider)
{
  representation.AddProvider(provider);
  return representation.Get();
}

// The representation is local and ends with this call, so the set is handed back by value and must
// stay usable without it. A shape count other than one is recorded as a failure and answered with
// a default set, which keeps shapes[0] from being read on an empty list.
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
  // Point 4 is (2, 2, 2) in the coordinate list, so a scale of 10 puts it at (20, 20, 20). The
  // tolerance of 0 asks for the exact value.
  EXPECT_TRUE(set.Point(4).IsEqual(gp_XYZ(20, 20, 20), 0));
  std::int32_t a, b, c;
  set.Triangle(0, a, b, c);
  // The tessellation's 0, 3, 6 are offsets into a flat list of coordinates, three numbers to a
  // point; divided by 3 they become points 0, 1, 2.
  EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({0, 1, 2}));
  EXPECT_FALSE(set.HasColors());
  EXPECT_FALSE(set.HasAppearance());

  // p' = scale ⊙ (L · p): a translation by (1, 0, 0), then the scale (1, 2, 3).
  provider = Provider(Tess(FivePoints(), {0, 3, 6}), {}, {1, 2, 3});
  ModelData_Transformation shift;
  shift.SetTranslationPart(1, 0, 0);
  provider->placement = shift;
  set = OneSet(provider);
  // Point 4 moves from (2, 2, 2) to (3, 2, 2), and the scale then makes it (3 · 1, 2 · 2, 2 · 3) =
  // (3, 4, 6).
  EXPECT_TRUE(set.Point(4).IsEqual(gp_XYZ(3, 4, 6), 1e-12));
}

TEST(ModelGenProvider, LeftOpenCasesNeverReadOutsideTheLists)
{
  // A partial point at the end is dropped; the triangle naming it goes with it.
  std::vector<double> coordinates = FivePoints();
  // Five points are 15 numbers; with 14 left there are four whole points and two numbers over.
  coordinates.pop_back();
  // The twelve entries are read as pairs, the second of each naming the point: triangles (0, 1, 2)
  // and (1, 2, 4). Point 4 is the one just cut short, so the second triangle goes.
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
  // A compressed entity with nothing filled in still yields one shape. The set exists but holds no
  // triangles, which is why IsNull and IsEmpty are checked separately.
  provider->compressed_tessellation = PRCSchema_New<PRCSchema_TESS_3D_Compressed>();
  ModelData_IndexedTriangleSet set = OneSet(provider);
  EXPECT_FALSE(set.IsNull());
  EXPECT_TRUE(set.IsEmpty());

  ModelData_PolyRepresentation representation;
  // With neither kind of tessellation set, the provider adds no shape at all, unlike the empty set
  // above.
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
  // The first face lists green and then red; the first style wins, so green is the single colour
  // in the palette.
  ExpectColor(set.Colors()[0], 0, 1, 0, 1);
  // Colour indices go by corner and cover kept triangles only: 3 for the one that remains, not 6
  // for the two described.
  EXPECT_EQ(set.ColorIndices().size(), 3u);

  // Faces without styles, or a first style slot left null: no colours.
  for (const auto& styles :
       {std::vector<PRCSchema_Handle>{}, std::vector<PRCSchema_Handle>{PRCSchema_Handle(), green}}) {
    const auto plain = Tess(FivePoints(), {0, 3, 6}, {Face({Face_::KindTriangles, 0, {1}, 0, styles})}, true);
    // In the second case green follows the null slot, yet it does not step in for it.
    EXPECT_FALSE(OneSet(Provider(plain)).HasColors());
  }
  // A tessellation without faces has no face style to take a colour from.
  EXPECT_FALSE(OneSet(Provider(Tess(FivePoints(), {0, 3, 6}))).HasColors());

  // A material style colours by its diffuse colour and diffuse alpha.
  const auto material =
      MaterialStyle(Material(Rgb(0, 0, 0), Rgb(0, 0, 1), Rgb(0, 0, 0), Rgb(1, 1, 1), 0.5, {1, 0.4, 1, 1}));
  set = OneSet(Provider(Tess(FivePoints(), {0, 3, 6}, {Face({Face_::KindTriangles, 0, {1}, 0, {material}})}, true)));
  ASSERT_EQ(set.Colors().size(), 1u);
  // The diffuse colour is the second one given, (0, 0, 1), and its alpha is the second of the four
  // alphas, 0.4. The 0.5 before them is the shininess and has no part in this.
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
  // Corners 0 to 2 take the first face's own cells. Corners 3 to 5 belong to a face with neither
  // cells nor a style, and get the white of the first face's style. The cells were made with alpha
  // 0 but are expected opaque, since their face is not marked as carrying alpha.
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
  // 51 / 255 = 0.2, used directly as the opacity.
  ExpectColor(appearance.Color(), 1, 0, 0, 0.2f);
  // A colour style made without a transparency comes out opaque.
  ExpectColor(PRCModelG_AppearanceOf(Mut<PRCSchema_GRAPH_Style>(ColorStyle(Rgb(0, 0, 1)))).value().Color(), 0, 0, 1,
              1);
  // No value at all is a different answer from the default appearance that a material style
  // without a material gives further down.
  EXPECT_FALSE(PRCModelG_AppearanceOf(Mut<PRCSchema_GRAPH_Style>(ColorStyle(nullptr, 51))).has_value());

  // Material styles: four colours with their alphas, shininess × 128.
  const auto material = Material(Rgb(0.1, 0.1, 0.1), Rgb(1, 1, 0), nullptr, Rgb(1, 1, 1), 0.5, {0.5, 0.25, 1, 0.75});
  appearance = PRCModelG_AppearanceOf(Mut<PRCSchema_GRAPH_Style>(MaterialStyle(material))).value();
  ASSERT_TRUE(appearance.HasMaterial());
  const ModelData_Material& m = appearance.Material();
  ExpectColor(m.AmbientColor(), 0.1f, 0.1f, 0.1f, 0.5f);
  ExpectColor(m.DiffuseColor(), 1, 1, 0, 0.25f);
  // The emissive colour was passed as null, which reads as black with the alpha listed for it, 1.
  ExpectColor(m.EmissiveColor(), 0, 0, 0, 1);
  ExpectColor(m.SpecularColor(), 1, 1, 1, 0.75f);
  // 0.5 · 128 = 64.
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

TEST(ModelGenProvider, KeepsItsEntitiesAliveAfterTheTreeIsReleased)
{
  ModelData_PolyRepresentation representation;
  {
    // The handles to the tessellation and the tree live in this inner scope only. Once it closes,
    // what the provider holds is all that the test leaves to keep the entities alive.
    auto tess =
        Tess(FivePoints(), {0, 3, 6}, {Face({Face_::KindTriangles, 0, {1}, 0, {ColorStyle(Rgb(0, 1, 0))}})}, true);
    auto model = ModelOf(Occurrence("root", PartDefinition("part", {PolyBrep(tess, ColorStyle(Rgb(1, 0, 0)))})));
    representation.AddProvider(Provider(tess, ColorStyle(Rgb(1, 0, 0))));
  }
  // Adding a provider does not run it. It is still pending here, so the mesh is first built by the
  // Get below, after the tree has gone.
  ASSERT_EQ(representation.NumberOfPendingProviders(), 1u);
  const auto& shapes = representation.Get();
  ASSERT_EQ(shapes.Size(), 1u);
  const ModelData_IndexedTriangleSet set(shapes[0]);
  EXPECT_EQ(set.NumberOfTriangles(), 1u);
  EXPECT_EQ(set.NumberOfPoints(), 5u);
  // The colours come from the face's style and the appearance from the item's style, so both
  // entities must have survived, not just the tessellation.
  EXPECT_TRUE(set.HasColors());
  EXPECT_TRUE(set.Appearance().HasColor());
}

} // namespace
} // namespace quarn::internal::test
