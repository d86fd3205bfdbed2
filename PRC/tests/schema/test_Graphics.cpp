/*
 * Checks how styles, patterns, materials, textures, lights and scene settings are read, and how
 * the numbers they store become handles afterwards. The layout tests compare decoded fields and
 * consumed bits with a stream built by hand. Reading leaves links unset and adds resolvers to the
 * context; ResolveLinks() then looks the numbers up in the globals of the file structure that the
 * context's index selects. The link tests therefore build globals with AddGlobals, read, and check
 * the links after resolving. The last test runs the whole parser over a stored file and resolves
 * its links the same way.
 */
#include <PRCBase_Exception.hxx>
#include <PRCRM_Parser.hxx>
#include <PRCSchema_ASM_FileStructureGlobals.hxx>
#include <PRCSchema_ContentPRCBase.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>
#include <PRCSchema_GRAPH_AmbientLight.hxx>
#include <PRCSchema_GRAPH_Camera.hxx>
#include <PRCSchema_GRAPH_DirectionalLight.hxx>
#include <PRCSchema_GRAPH_DottingPattern.hxx>
#include <PRCSchema_GRAPH_HatchingPattern.hxx>
#include <PRCSchema_GRAPH_LinePattern.hxx>
#include <PRCSchema_GRAPH_Material.hxx>
#include <PRCSchema_GRAPH_Picture.hxx>
#include <PRCSchema_GRAPH_PointLight.hxx>
#include <PRCSchema_GRAPH_SceneDisplayParameters.hxx>
#include <PRCSchema_GRAPH_SolidPattern.hxx>
#include <PRCSchema_GRAPH_SpotLight.hxx>
#include <PRCSchema_GRAPH_Style.hxx>
#include <PRCSchema_GRAPH_TextureApplication.hxx>
#include <PRCSchema_GRAPH_TextureDefinition.hxx>
#include <PRCSchema_GRAPH_TextureTransformation.hxx>
#include <PRCSchema_GRAPH_VpicturePattern.hxx>
#include <PRCSchema_RGBColor.hxx>
#include <PRCSchema_Transformation2D.hxx>
#include <PRCSchema_Vector3D.hxx>
#include <PRCTest_Support.hxx>

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace quarn::internal::test {
namespace {

// Returns the writer it was given, so calls nest, and the innermost vector is the first one in the
// stream.
BitWriter& Vector(BitWriter& w, double x, double y, double z)
{
  return w.Double(x).Double(y).Double(z);
}

// Gives -1 for a null handle or another type, so one comparison checks both presence and value.
// Vectors passed to it should therefore not have x equal to -1.
double X(const PRCSchema_Handle& vector)
{
  const auto* v = PRCSchema_As<PRCSchema_Vector3D>(vector);
  return v ? v->x : -1;
}

// ---------------------------------------------------------------------------------------------
// Styles

struct StyleBytesCase {
  bool flags[4]; // transparency, additional 1, 2, 3
  // Expected values after reading: the byte when its flag is set, 0 when it is not.
  std::uint8_t transparency;
  std::uint8_t additional_1;
};

TEST(GraphicsStyle, OptionalBytesAreReadOnlyWhenDefinedAndTwoAreKept)
{
  // The second and third additional bytes have no expected value here, since just their flags are
  // compared. That the reader still takes those bytes off the stream is seen from the bit count.
  const StyleBytesCase cases[] = {
      {{true, true, true, true}, 0x11, 0x22}, {{false, false, false, false}, 0, 0},
      {{false, true, false, false}, 0, 0x22}, {{true, false, false, true}, 0x11, 0},
      {{false, false, true, true}, 0, 0},
  };
  for (const StyleBytesCase& c : cases) {
    BitWriter w;
    w.RefContent("style").Double(1.5).Boolean(true).Unsigned(3).Boolean(false).Unsigned(4);
    // Four different bytes, so one that lands in the wrong field is noticed. With the second flag
    // alone set, the stream holds just 0x22, which has to reach additional_1 and not transparency.
    const std::uint8_t bytes[4] = {0x11, 0x22, 0x33, 0x44};
    for (int i = 0; i < 4; ++i) {
      // The flag is written either way and the byte only after a set flag, so flags and bytes
      // alternate instead of forming two groups.
      w.Boolean(c.flags[i]);
      if (c.flags[i]) {
        w.Character(bytes[i]);
      }
    }
    StreamReader reader(w);
    const auto& style = reader.ReadAs<PRCSchema_GRAPH_Style>();
    SCOPED_TRACE(testing::Message() << c.flags[0] << c.flags[1] << c.flags[2] << c.flags[3]);
    EXPECT_EQ(reader.Consumed(), w.BitCount());
    EXPECT_EQ(style.line_width, 1.5);
    EXPECT_TRUE(style.is_vpicture);
    EXPECT_EQ(style.line_pattern_number, 3u);
    EXPECT_FALSE(style.is_material);
    EXPECT_EQ(style.is_transparency_defined, c.flags[0]);
    EXPECT_EQ(style.transparency, c.transparency);
    EXPECT_EQ(style.is_additional_1_defined, c.flags[1]);
    EXPECT_EQ(style.additional_1, c.additional_1);
    EXPECT_EQ(style.is_additional_2_defined, c.flags[2]);
    EXPECT_EQ(style.is_additional_3_defined, c.flags[3]);
    const auto* content = PRCSchema_As<PRCSchema_ContentPRCRefBase>(style.content);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->name, "style");
    // Reading a style leaves one resolver, whichever optional bytes it has; the resolver later
    // turns the style's number into a colour or material handle.
    EXPECT_EQ(reader.context.link_resolvers.size(), 1u);
  }
}

// ---------------------------------------------------------------------------------------------
// Texture definitions, in the layout stored files use

struct TextureCase {
  const char* what;
  std::uint8_t dimension;
  // The value 3 brings the mapping operator and the transformation flag into the stream; other
  // values leave both out.
  std::int32_t mapping_type;
  bool has_mapping_transformation;
  std::int32_t texture_function;
  std::int32_t blend_source;
  std::int32_t blend_source_alpha;
  // Treated as a set of bits: 0x02 decides whether a test function and a reference follow.
  std::uint8_t alpha_test;
  bool has_texture_transformation;
};

// Writes what the stored layout holds for the case; the values of optional fields tell them apart.
BitWriter TextureStream(const TextureCase& c, std::uint32_t picture = 2)
{
  BitWriter w;
  w.RefContent("texture").Unsigned(picture).Character(c.dimension).Integer(c.mapping_type);
  if (c.mapping_type == 3) {
    w.Integer(7).Boolean(c.has_mapping_transformation);
    if (c.has_mapping_transformation) {
      // Any typed entity; a vector keeps the case apart from the transformation readers.
      Vector(w.Typed(PRCSchema_Vector3D::TypeCode), 5, 0, 0);
    }
  }
  w.Unsigned(9);
  // Both lists carry their own count: two intensities as Doubles, then three components as single
  // bytes.
  w.Unsigned(2).Double(0.5).Double(0.25);
  w.Unsigned(3).Character(1).Character(2).Character(3);
  w.Integer(c.texture_function);
  // The blend colour, four Doubles, belongs to function 3 alone; function 4 is among the cases to
  // show that the test is for equality and not for a minimum.
  if (c.texture_function == 3) {
    w.Double(0.125).Double(0.25).Double(0.5).Double(1);
  }
  w.Integer(c.blend_source);
  // Any nonzero source has a destination, negative ones included, which the case with -1 checks.
  if (c.blend_source != 0) {
    w.Integer(11);
  }
  w.Integer(c.blend_source_alpha);
  if (c.blend_source_alpha != 0) {
    w.Integer(12);
  }
  w.Character(c.alpha_test);
  // Tests a single bit, not the whole value: 2, 3 and 6 have it set and store the function and
  // reference, while 1 and 4 do not and store neither.
  if ((c.alpha_test & 0x02) != 0) {
    w.Integer(13).Double(0.75);
  }
  w.Integer(21);
  // One wrapping mode per dimension: s is stored in each case, t from dimension 2 and r from
  // dimension 3. Their values 21, 22 and 23 show which is which.
  if (c.dimension > 1) {
    w.Integer(22);
  }
  if (c.dimension > 2) {
    w.Integer(23);
  }
  w.Boolean(c.has_texture_transformation);
  if (c.has_texture_transformation) {
    // x is 6 here and 5 in the mapping transformation, so the two cannot be exchanged unnoticed.
    Vector(w.Typed(PRCSchema_Vector3D::TypeCode), 6, 0, 0);
  }
  return w;
}

TEST(GraphicsTextureDefinition, ReadsEachConditionOfTheStoredLayout)
{
  // Most cases change one condition of the plain one, so a failure points at a single branch of
  // the layout. The last case turns the optional parts on together, which checks their order.
  const TextureCase cases[] = {
      {"plain, dimension 2", 2, 1, false, 2, 0, 0, 0, false},
      {"mapping type 4 stores no operator", 2, 4, false, 2, 0, 0, 0, false},
      {"operator mapping without transformation", 2, 3, false, 2, 0, 0, 0, false},
      {"operator mapping with transformation", 2, 3, true, 2, 0, 0, 0, false},
      {"blend function stores a colour", 2, 1, false, 3, 0, 0, 0, false},
      {"texture function 4 stores no colour", 2, 1, false, 4, 0, 0, 0, false},
      {"blend source stores a destination", 2, 1, false, 2, 5, 0, 0, false},
      {"alpha blend source stores a destination", 2, 1, false, 2, 0, 6, 0, false},
      {"both blend sources", 2, 1, false, 2, 5, 6, 0, false},
      {"negative blend source", 2, 1, false, 2, -1, 0, 0, false},
      {"alpha test 2", 2, 1, false, 2, 0, 0, 2, false},
      {"alpha test 3", 2, 1, false, 2, 0, 0, 3, false},
      {"alpha test 6", 2, 1, false, 2, 0, 0, 6, false},
      {"alpha test 1 stores no test", 2, 1, false, 2, 0, 0, 1, false},
      {"alpha test 4 stores no test", 2, 1, false, 2, 0, 0, 4, false},
      {"dimension 1", 1, 1, false, 2, 0, 0, 0, false},
      {"dimension 3", 3, 1, false, 2, 0, 0, 0, false},
      {"texture transformation", 2, 1, false, 2, 0, 0, 0, true},
      {"everything", 3, 3, true, 3, 5, 6, 2, true},
  };
  for (const TextureCase& c : cases) {
    SCOPED_TRACE(c.what);
    const BitWriter w = TextureStream(c);
    StreamReader reader(w);
    const auto& t = reader.ReadAs<PRCSchema_GRAPH_TextureDefinition>();
    EXPECT_EQ(reader.Consumed(), w.BitCount());
    EXPECT_EQ(t.picture_number, 2u);
    EXPECT_EQ(t.texture_dimension, c.dimension);
    EXPECT_EQ(t.mapping_type, c.mapping_type);
    const bool op = c.mapping_type == 3;
    // A field whose condition does not hold must keep its 0. The values written for optional
    // fields are nonzero for that reason.
    EXPECT_EQ(t.mapping_operator, op ? 7 : 0);
    EXPECT_EQ(t.has_mapping_transformation, c.has_mapping_transformation);
    EXPECT_EQ(X(t.mapping_transformation), c.has_mapping_transformation ? 5 : -1);
    EXPECT_EQ(t.mapping_attributes, 9u);
    EXPECT_EQ(t.attribute_intensities, (Base_Vector<double>{0.5, 0.25}));
    EXPECT_EQ(t.attribute_components, (Base_Vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(t.texture_function, c.texture_function);
    const bool blend = c.texture_function == 3;
    EXPECT_EQ(t.blend_color[0], blend ? 0.125 : 0);
    EXPECT_EQ(t.blend_color[3], blend ? 1 : 0);
    EXPECT_EQ(t.blend_source, c.blend_source);
    EXPECT_EQ(t.blend_destination, c.blend_source != 0 ? 11 : 0);
    EXPECT_EQ(t.blend_source_alpha, c.blend_source_alpha);
    EXPECT_EQ(t.blend_destination_alpha, c.blend_source_alpha != 0 ? 12 : 0);
    EXPECT_EQ(t.alpha_test, c.alpha_test);
    const bool test = (c.alpha_test & 0x02) != 0;
    EXPECT_EQ(t.alpha_test_function, test ? 13 : 0);
    EXPECT_EQ(t.alpha_test_reference, test ? 0.75 : 0);
    EXPECT_EQ(t.wrapping_mode_s, 21);
    EXPECT_EQ(t.wrapping_mode_t, c.dimension > 1 ? 22 : 0);
    EXPECT_EQ(t.wrapping_mode_r, c.dimension > 2 ? 23 : 0);
    EXPECT_EQ(t.has_texture_transformation, c.has_texture_transformation);
    EXPECT_EQ(X(t.texture_transformation), c.has_texture_transformation ? 6 : -1);
  }
}

TEST(GraphicsTextureTransformation, ReadsItsFlagsThenTheEmbeddedOperator)
{
  BitWriter w;
  w.Boolean(true).Boolean(false).Boolean(true).Character(0); // operator with behaviour 0
  StreamReader reader(w);
  const auto& t = reader.ReadAs<PRCSchema_GRAPH_TextureTransformation>();
  EXPECT_TRUE(t.flags[0]);
  EXPECT_FALSE(t.flags[1]);
  EXPECT_TRUE(t.flags[2]);
  // The operator is embedded without a type code: its behaviour byte follows the three flags
  // directly, and the reader itself decides that it is a 2D transformation.
  EXPECT_TRUE(PRCSchema_As<PRCSchema_Transformation2D>(t.operator_));
}

// ---------------------------------------------------------------------------------------------
// Scene display parameters and what they hold

BitWriter SceneStream(bool lastFlag, bool withFlag)
{
  BitWriter w;
  w.RefContent("scene").Boolean(true);
  // Two lights, each with its type code because the list may mix kinds. The ambient one has just
  // its content and four colour numbers; the directional one adds a direction and an intensity.
  w.Unsigned(2);
  w.Typed(PRCSchema_GRAPH_AmbientLight::TypeCode).RefContent().Unsigned(1).Unsigned(2).Unsigned(3).Unsigned(4);
  Vector(
      w.Typed(PRCSchema_GRAPH_DirectionalLight::TypeCode).RefContent().Unsigned(0).Unsigned(0).Unsigned(0).Unsigned(0),
      0, 0, -1)
      .Double(0.5);
  w.Boolean(true).Typed(PRCSchema_GRAPH_Camera::TypeCode).RefContent("camera").Boolean(true);
  // The innermost call writes first, so the camera's position 1, 2, 3 comes before the vectors 0,
  // 0, 0 and 0, 1, 0.
  Vector(Vector(Vector(w, 1, 2, 3), 0, 0, 0), 0, 1, 0);
  // Among these are the x field of view 0.5, the aspect ratio 2, the far distance 100 and the zoom
  // factor 1, in that order.
  w.Double(0.5).Double(0.25).Double(2).Double(0.125).Double(100).Double(1);
  // The flag announces a rotation centre, which follows as a bare vector without a type code,
  // unlike the lights and the camera.
  Vector(w.Boolean(true), 4, 5, 6);
  w.Unsigned(0);
  w.Unsigned(7).Unsigned(8);
  // The count 2 covers pairs of entity type and style number: 701 with 1, then 702 with 3.
  w.Unsigned(2).Unsigned(701).Unsigned(1).Unsigned(702).Unsigned(3);
  // Left out entirely for versions that do not store it; writing it there would leave a bit
  // unread.
  if (withFlag) {
    w.Boolean(lastFlag);
  }
  return w;
}

TEST(GraphicsSceneDisplayParameters, LastFlagIsStoredFromAuthoringVersion8137)
{
  struct Case {
    std::uint32_t version;
    bool stored;
  };
  // 8136 and 8137 lie on the two sides of the change, and the other two versions lie well away
  // from it.
  for (const Case c : {Case{8136, false}, Case{8137, true}, Case{15216, true}, Case{7094, false}}) {
    SCOPED_TRACE(c.version);
    // The flag is written as true wherever it is written. last_flag therefore comes out equal to
    // c.stored: false can come from nothing but the flag being absent from the stream.
    const BitWriter w = SceneStream(true, c.stored);
    StreamReader reader(w, c.version);
    const auto& scene = reader.ReadAs<PRCSchema_GRAPH_SceneDisplayParameters>();
    EXPECT_EQ(reader.Consumed(), w.BitCount());
    EXPECT_EQ(scene.last_flag, c.stored);

    EXPECT_TRUE(scene.is_active);
    ASSERT_EQ(scene.lights.size(), 2u);
    const auto* ambient = PRCSchema_As<PRCSchema_GRAPH_AmbientLight>(scene.lights[0]);
    ASSERT_TRUE(ambient);
    EXPECT_EQ(ambient->color_numbers[0], 1u);
    EXPECT_EQ(ambient->color_numbers[3], 4u);
    const auto* directional = PRCSchema_As<PRCSchema_GRAPH_DirectionalLight>(scene.lights[1]);
    ASSERT_TRUE(directional);
    EXPECT_EQ(directional->intensity, 0.5);
    EXPECT_TRUE(scene.has_camera);
    const auto* camera = PRCSchema_As<PRCSchema_GRAPH_Camera>(scene.camera);
    ASSERT_TRUE(camera);
    EXPECT_TRUE(camera->orthographic);
    EXPECT_EQ(X(camera->position), 1);
    EXPECT_EQ(camera->x_field_of_view, 0.5);
    EXPECT_EQ(camera->aspect_ratio, 2);
    EXPECT_EQ(camera->z_far, 100);
    EXPECT_EQ(camera->zoom_factor, 1);
    EXPECT_TRUE(scene.has_rotation_center);
    EXPECT_EQ(X(scene.rotation_center), 4);
    EXPECT_TRUE(scene.clipping_planes.empty());
    EXPECT_EQ(scene.background_style_number, 7u);
    EXPECT_EQ(scene.default_style_number, 8u);
    ASSERT_EQ(scene.default_styles_per_type.size(), 2u);
    EXPECT_EQ(scene.default_styles_per_type[1].entity_type, 702u);
    EXPECT_EQ(scene.default_styles_per_type[1].style_number, 3u);
  }
}

// ---------------------------------------------------------------------------------------------
// The other tables' entries: each reads exactly its stream

TEST(GraphicsEntities, EachReadsItsLayoutToTheLastBit)
{
  // write produces the fields without a type code, and check receives the entity read from them. A
  // failed ASSERT inside check ends that lambda alone, and the loop goes on with the next case.
  struct Case {
    const char* what;
    std::uint32_t code;
    std::function<void(BitWriter&)> write;
    std::function<void(const PRCSchema_Handle&)> check;
  };
  const Case cases[] = {
      {"material", PRCSchema_GRAPH_Material::TypeCode,
       [](BitWriter& w) {
         // Four colour numbers, then the shininess and the four alphas in the order ambient,
         // diffuse, emissive, specular. No links are resolved in this test, so the numbers need no
         // colours behind them.
         w.RefContent().Unsigned(1).Unsigned(4).Unsigned(7).Unsigned(10);
         w.Double(0.25).Double(0.5).Double(0.75).Double(1).Double(0.125);
       },
       [](const PRCSchema_Handle& h) {
         const auto* m = PRCSchema_As<PRCSchema_GRAPH_Material>(h);
         ASSERT_TRUE(m);
         EXPECT_EQ(m->shininess, 0.25);
         EXPECT_EQ(m->ambient_alpha, 0.5);
         EXPECT_EQ(m->diffuse_alpha, 0.75);
         EXPECT_EQ(m->emissive_alpha, 1);
         EXPECT_EQ(m->specular_alpha, 0.125);
       }},
      {"picture", PRCSchema_GRAPH_Picture::TypeCode,
       [](BitWriter& w) { w.Content("image").Unsigned(1).Unsigned(2).Unsigned(640).Unsigned(480); },
       [](const PRCSchema_Handle& h) {
         const auto* p = PRCSchema_As<PRCSchema_GRAPH_Picture>(h);
         ASSERT_TRUE(p);
         // Pictures carry the plain base content, written with Content, where the other kinds in
         // this table write RefContent.
         EXPECT_TRUE(PRCSchema_As<PRCSchema_ContentPRCBase>(p->content));
         EXPECT_EQ(p->format, 1u);
         EXPECT_EQ(p->uncompressed_file_index, 2u);
         EXPECT_EQ(p->pixel_width, 640u);
         EXPECT_EQ(p->pixel_height, 480u);
       }},
      {"texture application", PRCSchema_GRAPH_TextureApplication::TypeCode,
       [](BitWriter& w) { w.RefContent().Unsigned(1).Unsigned(1).Unsigned(3).Unsigned(4); },
       [](const PRCSchema_Handle& h) {
         const auto* a = PRCSchema_As<PRCSchema_GRAPH_TextureApplication>(h);
         ASSERT_TRUE(a);
         EXPECT_EQ(a->next_texture_number, 3u);
         EXPECT_EQ(a->uv_coordinates_index, 4u);
       }},
      {"line pattern", PRCSchema_GRAPH_LinePattern::TypeCode,
       [](BitWriter& w) { w.RefContent().Unsigned(2).Double(2).Double(1).Double(0.5).Boolean(true); },
       [](const PRCSchema_Handle& h) {
         const auto* p = PRCSchema_As<PRCSchema_GRAPH_LinePattern>(h);
         ASSERT_TRUE(p);
         EXPECT_EQ(p->lengths, (Base_Vector<double>{2, 1}));
         EXPECT_EQ(p->phase, 0.5);
         EXPECT_TRUE(p->is_real_length);
       }},
      {"dotting pattern", PRCSchema_GRAPH_DottingPattern::TypeCode,
       [](BitWriter& w) { w.RefContent().Unsigned(2).Double(0.5).Boolean(true).Integer(-3); },
       [](const PRCSchema_Handle& h) {
         const auto* p = PRCSchema_As<PRCSchema_GRAPH_DottingPattern>(h);
         ASSERT_TRUE(p);
         EXPECT_EQ(p->next_pattern_number, 2u);
         EXPECT_EQ(p->pitch, 0.5);
         EXPECT_TRUE(p->zigzag);
         // The colour number is signed here and has to keep its sign, unlike the Unsigned numbers
         // of most neighbouring kinds.
         EXPECT_EQ(p->color_number, -3);
       }},
      {"hatching pattern", PRCSchema_GRAPH_HatchingPattern::TypeCode,
       [](BitWriter& w) {
         // The second Unsigned counts the lines. Each line is five Doubles followed by a signed
         // number.
         w.RefContent().Unsigned(0).Unsigned(2);
         w.Double(1).Double(2).Double(3).Double(4).Double(5).Integer(-1);
         w.Double(6).Double(7).Double(8).Double(9).Double(10).Integer(4);
       },
       [](const PRCSchema_Handle& h) {
         const auto* p = PRCSchema_As<PRCSchema_GRAPH_HatchingPattern>(h);
         ASSERT_TRUE(p);
         EXPECT_EQ(p->line_count, 2u);
         ASSERT_EQ(p->lines.size(), 2u);
         // The last Double of the first line and the first Double of the second lie on either side
         // of the number -1, so a line read with the wrong length fails here.
         EXPECT_EQ(p->lines[0].values[4], 5);
         EXPECT_EQ(p->lines[0].number, -1);
         EXPECT_EQ(p->lines[1].values[0], 6);
         EXPECT_EQ(p->lines[1].number, 4);
       }},
      {"solid pattern of a material", PRCSchema_GRAPH_SolidPattern::TypeCode,
       [](BitWriter& w) { w.RefContent().Unsigned(0).Boolean(true).Unsigned(5); },
       [](const PRCSchema_Handle& h) {
         const auto* p = PRCSchema_As<PRCSchema_GRAPH_SolidPattern>(h);
         ASSERT_TRUE(p);
         // The stream holds one number, and the Boolean before it decides which field receives it.
         // The other field stays 0, as the next case shows the other way round.
         EXPECT_EQ(p->material_number, 5u);
         EXPECT_EQ(p->color_number, 0u);
       }},
      {"solid pattern of a colour", PRCSchema_GRAPH_SolidPattern::TypeCode,
       [](BitWriter& w) { w.RefContent().Unsigned(0).Boolean(false).Unsigned(5); },
       [](const PRCSchema_Handle& h) {
         const auto* p = PRCSchema_As<PRCSchema_GRAPH_SolidPattern>(h);
         ASSERT_TRUE(p);
         EXPECT_EQ(p->material_number, 0u);
         EXPECT_EQ(p->color_number, 5u);
       }},
      {"vpicture pattern", PRCSchema_GRAPH_VpicturePattern::TypeCode,
       [](BitWriter& w) {
         // Any typed entity stands as the picture; a vector keeps the case apart from markup.
         Vector(w.RefContent().Unsigned(1).Double(2).Double(3).Typed(PRCSchema_Vector3D::TypeCode), 7, 0, 0);
       },
       [](const PRCSchema_Handle& h) {
         const auto* p = PRCSchema_As<PRCSchema_GRAPH_VpicturePattern>(h);
         ASSERT_TRUE(p);
         EXPECT_EQ(p->x_period, 2);
         EXPECT_EQ(p->y_period, 3);
         EXPECT_EQ(X(p->picture), 7);
       }},
      {"point light", PRCSchema_GRAPH_PointLight::TypeCode,
       [](BitWriter& w) {
         // Vector wraps the chain because the location follows the colour numbers directly,
         // without a type code. The three attenuations come after it: constant, linear, quadratic.
         Vector(w.RefContent().Unsigned(1).Unsigned(2).Unsigned(3).Unsigned(4), 9, 0, 0)
             .Double(1)
             .Double(0.5)
             .Double(0.25);
       },
       [](const PRCSchema_Handle& h) {
         const auto* l = PRCSchema_As<PRCSchema_GRAPH_PointLight>(h);
         ASSERT_TRUE(l);
         EXPECT_EQ(l->color_numbers[2], 3u);
         EXPECT_EQ(X(l->location), 9);
         EXPECT_EQ(l->constant_attenuation, 1);
         EXPECT_EQ(l->quadratic_attenuation, 0.25);
       }},
      {"spot light", PRCSchema_GRAPH_SpotLight::TypeCode,
       [](BitWriter& w) {
         Vector(w.RefContent().Unsigned(1).Unsigned(2).Unsigned(3).Unsigned(4), 9, 0, 0)
             .Double(1)
             .Double(0.5)
             .Double(0.25);
         // A spot light is laid out like a point light up to here, then adds its direction,
         // fall-off angle and exponent.
         Vector(w, 8, 0, 0).Double(0.75).Double(2);
       },
       [](const PRCSchema_Handle& h) {
         const auto* l = PRCSchema_As<PRCSchema_GRAPH_SpotLight>(h);
         ASSERT_TRUE(l);
         EXPECT_EQ(X(l->location), 9);
         EXPECT_EQ(l->linear_attenuation, 0.5);
         EXPECT_EQ(X(l->direction), 8);
         EXPECT_EQ(l->fall_off_angle, 0.75);
         EXPECT_EQ(l->fall_off_exponent, 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BitWriter w;
    c.write(w);
    StreamReader reader(w);
    // The code is passed in because these streams start at the fields, with no type code for the
    // reader to take.
    const PRCSchema_Handle entity = reader.Read(c.code);
    EXPECT_EQ(reader.Consumed(), w.BitCount());
    c.check(entity);
  }
}

// ---------------------------------------------------------------------------------------------
// Untrusted input

TEST(GraphicsEntities, ImplausibleCountsAndTruncationEndTheReadCleanly)
{
  struct Case {
    const char* what;
    std::uint32_t code;
    std::function<void(BitWriter&)> write;
  };
  // Three sorts of bad input: counts that the remaining bits cannot hold, entities whose stream
  // ends too early, and an embedded type code that no driver reads.
  const Case cases[] = {
      {"hatching line count", PRCSchema_GRAPH_HatchingPattern::TypeCode,
       [](BitWriter& w) { w.RefContent().Unsigned(0).Unsigned(0x7FFFFFFF).Double(1); }},
      {"default styles per type", PRCSchema_GRAPH_SceneDisplayParameters::TypeCode,
       [](BitWriter& w) {
         // A valid scene up to its last list: not active, no lights, camera, rotation centre or
         // clipping planes, and both style numbers 0. The huge count is thus really the one for
         // the styles per type.
         w.RefContent()
             .Boolean(false)
             .Unsigned(0)
             .Boolean(false)
             .Boolean(false)
             .Unsigned(0)
             .Unsigned(0)
             .Unsigned(0)
             .Unsigned(0xFFFFFFFF);
       }},
      {"scene lights", PRCSchema_GRAPH_SceneDisplayParameters::TypeCode,
       [](BitWriter& w) { w.RefContent().Boolean(false).Unsigned(0x10000000); }},
      {"line pattern lengths", PRCSchema_GRAPH_LinePattern::TypeCode,
       [](BitWriter& w) { w.RefContent().Unsigned(1000000); }},
      {"texture attribute components", PRCSchema_GRAPH_TextureDefinition::TypeCode,
       [](BitWriter& w) { w.RefContent().Unsigned(1).Character(2).Integer(1).Unsigned(0).Unsigned(0).Unsigned(100); }},
      {"truncated style", PRCSchema_GRAPH_Style::TypeCode,
       [](BitWriter& w) {
         // The final true announces a transparency byte that the stream does not contain.
         w.RefContent().Double(1).Boolean(false).Unsigned(0).Boolean(false).Unsigned(1).Boolean(true);
       }},
      {"truncated material", PRCSchema_GRAPH_Material::TypeCode,
       [](BitWriter& w) { w.RefContent().Unsigned(1).Unsigned(1).Unsigned(1).Unsigned(1).Double(0.5); }},
      {"light without a driver", PRCSchema_GRAPH_SceneDisplayParameters::TypeCode,
       [](BitWriter& w) { w.RefContent().Boolean(false).Unsigned(1).Typed(99999); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BitWriter w;
    c.write(w);
    StreamReader reader(w);
    EXPECT_THROW(reader.Read(c.code), PRCBase_Exception);
    // A reading that throws leaves no resolver behind.
    EXPECT_TRUE(reader.context.link_resolvers.empty());
  }
}

// ---------------------------------------------------------------------------------------------
// Link resolution

// Globals of file structure `index` with `colors` colours (colour i has red = i) and the given
// materials and texture definitions.
PRCSchema_ASM_FileStructureGlobals& AddGlobals(StreamReader& reader, std::size_t index, int colors,
                                               PRCSchema_HandleList materials = {}, PRCSchema_HandleList textures = {})
{
  // Grows the list to reach index and keeps the entries before it. A call with a lower index would
  // cut off later entries, so structures have to be added in rising order.
  reader.model->file_structures.resize(index + 1);
  PRCSchema_Handle handle = PRCSchema_New<PRCSchema_ASM_FileStructureGlobals>();
  reader.model->file_structures[index].globals = handle;
  // The handle is already in the model, so what is filled in below is what the resolvers will
  // find. The caller may go on changing it through the returned reference.
  auto& globals = *PRCSchema_AsMutable<PRCSchema_ASM_FileStructureGlobals>(handle);
  for (int i = 0; i < colors; ++i) {
    PRCSchema_Handle color = PRCSchema_New<PRCSchema_RGBColor>();
    PRCSchema_AsMutable<PRCSchema_RGBColor>(color)->red = i;
    globals.colors.push_back(color);
  }
  globals.materials = std::move(materials);
  globals.texture_definitions = std::move(textures);
  return globals;
}

// Gives -1 for a null handle or another type. AddGlobals numbers its reds from 0, so -1 cannot be
// mistaken for a linked colour.
double Red(const PRCSchema_Handle& color)
{
  const auto* c = PRCSchema_As<PRCSchema_RGBColor>(color);
  return c ? c->red : -1;
}

// number means a colour or a material depending on isMaterial. The four clear flags leave out the
// optional bytes, as the link tests do not need them.
BitWriter StyleStream(bool isMaterial, std::uint32_t number)
{
  BitWriter w;
  w.RefContent().Double(1).Boolean(false).Unsigned(0).Boolean(isMaterial).Unsigned(number);
  return w.Boolean(false).Boolean(false).Boolean(false).Boolean(false);
}

TEST(GraphicsLinks, StyleNamesAColourByComponentNumberOrAMaterialFromOne)
{
  // The second entry is a texture application, not a material: a style may link to either kind,
  // and material number 2 must give this one.
  const PRCSchema_Handle materials[2] = {PRCSchema_New<PRCSchema_GRAPH_Material>(),
                                         PRCSchema_New<PRCSchema_GRAPH_TextureApplication>()};
  struct Case {
    bool is_material;
    std::uint32_t number;
    double red;   // of the linked colour, -1 for none
    int material; // index of the linked material, -1 for none
  };
  // Colours are numbered by component, from 1, three to a colour, so the index is (number - 1) /
  // 3: 1 to 3 give colour 0, 4 and 6 give colour 1, and 7 gives index 2, past the two colours.
  // Materials are numbered one by one, so 1 gives index 0 and 3 lies past the end. In both, 0
  // means none.
  const Case cases[] = {
      {false, 0, -1, -1}, {false, 1, 0, -1}, {false, 2, 0, -1},  {false, 3, 0, -1},
      {false, 4, 1, -1},  {false, 6, 1, -1}, {false, 7, -1, -1}, {false, 0x80000001u, -1, -1},
      {true, 0, -1, -1},  {true, 1, -1, 0},  {true, 2, -1, 1},   {true, 3, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.is_material << " " << c.number);
    const BitWriter w = StyleStream(c.is_material, c.number);
    StreamReader reader(w);
    AddGlobals(reader, 0, 2, {materials[0], materials[1]});
    const auto& style = reader.ReadAs<PRCSchema_GRAPH_Style>();
    reader.ResolveLinks();
    EXPECT_EQ(Red(style.color), c.red);
    EXPECT_EQ(style.material, c.material < 0 ? PRCSchema_Handle() : materials[c.material]);
  }
}

TEST(GraphicsLinks, StyleResolvesAgainstItsOwnFileStructure)
{
  // Number 4 means colour index 1. File structure 0 gets a single colour, so looking there would
  // find nothing; structure 1 has three, and its second has red 1.
  const BitWriter w = StyleStream(false, 4);
  StreamReader reader(w);
  AddGlobals(reader, 0, 1);
  AddGlobals(reader, 1, 3);
  // Set before reading, so that both the style and its resolver belong to the second structure.
  reader.context.file_structure_index = 1;
  const auto& style = reader.ReadAs<PRCSchema_GRAPH_Style>();
  reader.ResolveLinks();
  EXPECT_EQ(Red(style.color), 1);
}

TEST(GraphicsLinks, MaterialColoursByComponentNumber)
{
  struct Case {
    std::uint32_t numbers[4];
    double reds[4];
  };
  // The index is again (number - 1) / 3: 1, 4, 6 and 7 give 0, 1, 1 and 2, and with two colours
  // the last has no match. A number without a match leaves its own link null and does not disturb
  // the other three.
  const Case cases[] = {
      {{0, 0, 0, 0}, {-1, -1, -1, -1}},
      {{1, 4, 6, 7}, {0, 1, 1, -1}},
      {{3, 2, 0, 0xFFFFFFFFu}, {0, 0, -1, -1}},
  };
  for (const Case& c : cases) {
    BitWriter w;
    w.RefContent().Unsigned(c.numbers[0]).Unsigned(c.numbers[1]).Unsigned(c.numbers[2]).Unsigned(c.numbers[3]);
    w.Double(0.5).Double(1).Double(1).Double(1).Double(1);
    StreamReader reader(w);
    AddGlobals(reader, 0, 2);
    const auto& material = reader.ReadAs<PRCSchema_GRAPH_Material>();
    EXPECT_EQ(reader.Consumed(), w.BitCount());
    reader.ResolveLinks();
    SCOPED_TRACE(testing::Message() << c.numbers[0] << "," << c.numbers[1] << "," << c.numbers[2] << ","
                                    << c.numbers[3]);
    EXPECT_EQ(Red(material.ambient), c.reds[0]);
    EXPECT_EQ(Red(material.diffuse), c.reds[1]);
    EXPECT_EQ(Red(material.emissive), c.reds[2]);
    EXPECT_EQ(Red(material.specular), c.reds[3]);
  }
}

TEST(GraphicsLinks, TextureApplicationLooksUpMaterialAndTextureIndependently)
{
  const PRCSchema_Handle material = PRCSchema_New<PRCSchema_GRAPH_Material>();
  const PRCSchema_Handle texture = PRCSchema_New<PRCSchema_GRAPH_TextureDefinition>();
  struct Case {
    std::uint32_t material_number;
    std::uint32_t texture_number;
    bool has_material;
    bool has_texture;
  };
  // There is one material and one texture. Material 9 is out of range while texture 1 still links,
  // and the reverse holds for material 1 with texture 0, so neither lookup may give up because of
  // the other.
  for (const Case c :
       {Case{9, 1, false, true}, Case{1, 0, true, false}, Case{1, 1, true, true}, Case{0, 2, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.material_number << " " << c.texture_number);
    BitWriter w;
    w.RefContent().Unsigned(c.material_number).Unsigned(c.texture_number).Unsigned(0).Unsigned(0);
    StreamReader reader(w);
    AddGlobals(reader, 0, 0, {material}, {texture});
    const auto& application = reader.ReadAs<PRCSchema_GRAPH_TextureApplication>();
    reader.ResolveLinks();
    EXPECT_EQ(application.material, c.has_material ? material : PRCSchema_Handle());
    EXPECT_EQ(application.texture_definition, c.has_texture ? texture : PRCSchema_Handle());
  }
}

TEST(GraphicsLinks, PicturesTakeTheirUncompressedFileFromOne)
{
  using Status = PRCSchema_GRAPH_Picture::FileStatus;
  // The header announced four files and holds two whole.
  const auto first = std::make_shared<Base_Vector<std::uint8_t>>(Base_Vector<std::uint8_t>{1, 2});
  const auto second = std::make_shared<Base_Vector<std::uint8_t>>(Base_Vector<std::uint8_t>{3});
  // Number n means file n - 1. Files 1 and 2 are there; 3 and 4 were announced but are not held,
  // so they count as cut short; 5 lies past the announced four, and 0 names no file.
  const std::pair<std::uint32_t, Status> cases[] = {{0, Status::NoSuchFile}, {1, Status::Found},
                                                    {2, Status::Found},      {3, Status::CutShort},
                                                    {4, Status::CutShort},   {5, Status::NoSuchFile}};
  for (const auto& [number, status] : cases) {
    SCOPED_TRACE(number);
    BitWriter w;
    w.Content("picture").Unsigned(PRCSchema_GRAPH_Picture::FormatPNG).Unsigned(number).Unsigned(16).Unsigned(8);
    StreamReader reader(w);
    AddGlobals(reader, 0, 0);
    reader.model->file_structures[0].uncompressed_files = {first, second};
    reader.model->file_structures[0].announced_uncompressed_files = 4;
    const auto& picture = reader.ReadAs<PRCSchema_GRAPH_Picture>();
    EXPECT_EQ(reader.Consumed(), w.BitCount());
    // Until the links are resolved a picture can say nothing about its file, and this status is
    // distinct from each result expected below.
    EXPECT_EQ(picture.file_status, Status::Unlinked);
    reader.ResolveLinks();
    EXPECT_EQ(picture.file_status, status);
    // Compares pointers, not contents: the picture must share the file's buffer instead of copying
    // it, and have none where the file is missing or cut short.
    EXPECT_EQ(picture.data, number == 1 ? first : number == 2 ? second : nullptr);
    EXPECT_EQ(picture.pixel_width, 16u);
  }
}

TEST(GraphicsLinks, TextureDefinitionNamesItsPictureFromOne)
{
  const PRCSchema_Handle picture = PRCSchema_New<PRCSchema_GRAPH_Picture>();
  const PRCSchema_Handle notAPicture = PRCSchema_New<PRCSchema_GRAPH_Material>();
  for (const std::uint32_t number : {0u, 1u, 2u, 3u}) {
    SCOPED_TRACE(number);
    StreamReader reader(TextureStream({"plain", 2, 1, false, 2, 0, 0, 0, false}, number));
    // The second entry in the picture table is deliberately a material, so number 2 is in range
    // but of the wrong type and has to stay unlinked. Number 3 is past the end, and 0 names
    // nothing.
    AddGlobals(reader, 0, 0).pictures = {picture, notAPicture};
    const auto& definition = reader.ReadAs<PRCSchema_GRAPH_TextureDefinition>();
    EXPECT_FALSE(definition.picture);
    reader.ResolveLinks();
    EXPECT_EQ(definition.picture, number == 1 ? picture : PRCSchema_Handle());
  }
}

TEST(GraphicsLinks, MissingGlobalsLeaveEveryLinkNull)
{
  // Number 1 would be the first colour if there were globals. Without them both the read and the
  // resolving still have to finish, leaving the handles null.
  const BitWriter w = StyleStream(false, 1);
  StreamReader reader(w); // the model has no file structure
  const auto& style = reader.ReadAs<PRCSchema_GRAPH_Style>();
  reader.ResolveLinks();
  EXPECT_FALSE(style.color);
  EXPECT_FALSE(style.material);
}

// ---------------------------------------------------------------------------------------------
// A real file: two cubes, one blue, one yellow with black emission and white highlights

TEST(GraphicsFixture, GroupsGlobalsReadToTheirEndWithLinkedMaterials)
{
  const std::vector<std::uint8_t> bytes = ReadFileBytes(DataPath("groups.prc"));
  // The parser gets a pointer and a length, so bytes has to stay alive while it works.
  PRCRM_Parser parser(Base_ByteView(bytes.data(), bytes.size()));
  try {
    parser.Parse();
  } catch (const PRCBase_Exception&) {
    // The tree and tessellation sections are read after the globals and are not what this test
    // checks; whatever they hold, the globals were read and their resolvers created.
  }
  // Run here, after the try block, so that the links are resolved even when Parse ended in an
  // exception. The handles compared below are set by this step.
  for (const auto& resolver : parser.Context().link_resolvers) {
    resolver->Resolve();
  }
  const auto& model = parser.Model();
  ASSERT_FALSE(model->file_structures.empty());
  const PRCBase_FileStructureRecord& record = model->file_structures[0];
  ASSERT_TRUE(record.sections[0].read);
  // Fewer than eight bits left means that reading stopped within the last byte; a larger remainder
  // would point to a field that was skipped.
  EXPECT_LT(record.sections[0].bits_left, 8u);
  EXPECT_FALSE(record.sections[0].ones_left);

  const auto* globals = PRCSchema_As<PRCSchema_ASM_FileStructureGlobals>(record.globals);
  ASSERT_TRUE(globals);
  ASSERT_EQ(globals->styles.size(), 2u);
  ASSERT_EQ(globals->materials.size(), 2u);
  // A diffuse link that is missing gives -1 in all three places, which matches neither expected
  // colour.
  const auto diffuse = [](const PRCSchema_GRAPH_Material& m) {
    const auto* c = PRCSchema_As<PRCSchema_RGBColor>(m.diffuse);
    return c ? std::array<double, 3>{c->red, c->green, c->blue} : std::array<double, 3>{-1, -1, -1};
  };
  // In the order of the styles: the first leads to the blue material, the second to the yellow
  // one.
  const std::array<double, 3> expected[2] = {{0, 0, 1}, {1, 1, 0}};
  const double shininess[2] = {0.7, 0.5};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const auto* style = PRCSchema_As<PRCSchema_GRAPH_Style>(globals->styles[i]);
    ASSERT_TRUE(style);
    EXPECT_TRUE(style->is_material);
    // Follows the style's resolved link instead of indexing the material table, so a wrong
    // material number shows up as a wrong colour or shininess.
    const auto* material = PRCSchema_As<PRCSchema_GRAPH_Material>(style->material);
    ASSERT_TRUE(material);
    EXPECT_EQ(diffuse(*material), expected[i]);
    EXPECT_DOUBLE_EQ(material->shininess, shininess[i]);
    EXPECT_EQ(material->diffuse_alpha, 1);
  }
  const auto* yellow = PRCSchema_As<PRCSchema_GRAPH_Material>(globals->materials[1]);
  ASSERT_TRUE(yellow);
  const auto* emissive = PRCSchema_As<PRCSchema_RGBColor>(yellow->emissive);
  const auto* specular = PRCSchema_As<PRCSchema_RGBColor>(yellow->specular);
  ASSERT_TRUE(emissive && specular);
  // Components run from 0 to 1, so black adds up to 0 and white to 3.
  EXPECT_EQ(emissive->red + emissive->green + emissive->blue, 0);
  EXPECT_EQ(specular->red + specular->green + specular->blue, 3);
}

} // namespace
} // namespace quarn::internal::test
