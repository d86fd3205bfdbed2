// Textures in model generation: pictures checked and raw bitmaps encoded as PNG, texture definitions
// and their transformations as host textures, texture coordinates of plain tessellations, and the
// textured appearances of meshes, with what a bad picture or a bad index leaves of them.

#include "ModelGenTest_Entities.hxx"
#include <Base_Memory.hxx>
#include <ModelData_IndexedTriangleSet.hxx>
#include <PRCModelG_PolyRepresentationProvider.hxx>
#include <PRCModelG_Texture.hxx>
#include <PRCModelG_TriangleDecoder.hxx>
#include <PRCSchema_GRAPH_Picture.hxx>
#include <PRCSchema_GRAPH_TextureDefinition.hxx>
#include <PRCSchema_GRAPH_TextureTransformation.hxx>
#include <PRCSchema_Transformation2D.hxx>
#include <PRCSchema_Vector2D.hxx>
#include <PRCTest_FileBuilder.hxx>
#include <PRCTest_HostileFiles.hxx>
#include <PRCTest_Png.hxx>
#include <QuarnTest_Helpers.hxx>

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace quarn::internal::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Indices = std::vector<std::int32_t>;
using Face_ = PRCSchema_TESS_Face;
using Picture_ = PRCSchema_GRAPH_Picture;

// The RGBA pixels of a host picture that holds a PNG, rows top first.
Bytes RgbaOf(const ModelData_Picture& picture)
{
  png_image image;
  // libpng's simplified read API takes the struct zeroed and with its version set; without either,
  // the begin call below reports an error instead of reading.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  const auto& bytes = picture.Bytes();
  // Reads the header alone, which fills in width and height. When it fails, libpng has already
  // released what it allocated, so returning here needs no png_image_free; the finish call below
  // releases it likewise.
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    ADD_FAILURE() << "not a PNG libpng reads";
    return {};
  }
  // Must be set between the two read calls: libpng converts the file's own colour type to this
  // one, and PNG_IMAGE_SIZE depends on it. A 2 x 2 grey picture thus gives 2 * 2 * 4 = 16 bytes,
  // which lets one comparison serve pictures of any stored layout.
  image.format = PNG_FORMAT_RGBA;
  Bytes pixels(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without padding, top first, as the expected byte lists are
  // written. No background colour is needed because the format keeps alpha.
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
  return pixels;
}

// The start of a JPEG up to a baseline frame header of the given size.
Bytes JpegOf(std::uint16_t width, std::uint16_t height)
{
  // Keeps the low 8 bits, so a size splits into its high and low byte: 640 gives 2 and 128, 480
  // gives 1 and 224.
  const auto b = [](unsigned v) { return static_cast<std::uint8_t>(v); };
  // A JPEG frame header holds the height before the width, each high byte first. Its length 11
  // counts its own two bytes, the precision, both sizes, the component count and three bytes for
  // the one component. Nothing follows it, so a picture made from this can be accepted on its
  // header alone but not decoded.
  return {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 8, b(height >> 8), b(height), b(width >> 8), b(width), 1, 1, 0x11, 0};
}

// Builds a picture as if its bytes had been found in the file structure. A width or height of 0
// stands for a size that is not declared. The file index 1 is the number that the reasons for
// missing bytes quote.
PRCSchema_Handle PictureEntity(std::uint32_t format, const Bytes& data, std::uint32_t width = 0,
                               std::uint32_t height = 0)
{
  PRCSchema_Handle p = PRCSchema_New<Picture_>();
  auto& picture = Mut<Picture_>(p);
  picture.format = format;
  picture.uncompressed_file_index = 1;
  picture.pixel_width = width;
  picture.pixel_height = height;
  // The entity gets its own copy of the bytes behind a shared pointer. A test that needs a picture
  // without bytes resets that pointer and changes the status set below, since the two have to
  // agree.
  picture.data = std::make_shared<Base_Vector<std::uint8_t>>(data.begin(), data.end());
  picture.file_status = Picture_::FileStatus::Found;
  return p;
}

// The default function 2 comes out as Replace, so a test that names no function gets a picture
// that hides the material's colour. The picture may be null, which makes a definition whose
// picture is not held by the file structure.
PRCSchema_Handle Definition(const PRCSchema_Handle& picture, std::int32_t function = 2, std::int32_t wrapS = 1,
                            std::int32_t wrapT = 1, std::uint32_t attributes = 0)
{
  PRCSchema_Handle d = PRCSchema_New<PRCSchema_GRAPH_TextureDefinition>();
  auto& definition = Mut<PRCSchema_GRAPH_TextureDefinition>(d);
  definition.picture_number = 1;
  definition.picture = picture;
  definition.texture_dimension = 2;
  definition.texture_function = function;
  definition.wrapping_mode_s = wrapS;
  definition.wrapping_mode_t = wrapT;
  definition.mapping_attributes = attributes;
  return d;
}

// A texture application over a black material whose four alphas are 0 (unset), as colour maps have.
PRCSchema_Handle TexturedStyle(const PRCSchema_Handle& definition)
{
  // The application carries both the material and the texture definition, so a mesh whose texture
  // turns out unusable still has a material to show. A null definition is allowed and gives an
  // application without a texture.
  PRCSchema_Handle a = PRCSchema_New<PRCSchema_GRAPH_TextureApplication>();
  Mut<PRCSchema_GRAPH_TextureApplication>(a).material =
      Material(Rgb(0, 0, 0), Rgb(0, 0, 0), Rgb(0, 0, 0), Rgb(0, 0, 0), 0, {0, 0, 0, 0});
  Mut<PRCSchema_GRAPH_TextureApplication>(a).texture_definition = definition;
  return MaterialStyle(a);
}

// Writes each record as its level, a space, the message and a line break. Tests can then compare
// level, wording and order in one string, and count the records by counting line breaks.
std::string Warnings(const LogCapture& log)
{
  std::string text;
  for (const Base_LogRecord& record : log.Records()) {
    text += std::to_string(record.level) + " " + record.message.ToUTF8() + "\n";
  }
  return text;
}

TEST(ModelGenPicture, PngAndJpegAreKeptAsStoredOnceTheirHeaderIsChecked)
{
  // Both byte lists must outlive the cases, which point at them to say which bytes are to be kept.
  const Bytes png = PngOf(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
  const Bytes jpeg = JpegOf(640, 480);
  struct Case {
    const char* name;
    PRCSchema_Handle picture;
    const Bytes* kept;   // null: refused
    const char* message; // a part of the reason (refused) or of the note
  };
  // Declared sizes act as upper limits: the 640 x 480 header passes under a declared width of 1000
  // with no height, and fails under 640 x 479 because 480 is more than 479. The stored format only
  // has to be a known one, since the bytes decide between PNG and JPEG. The cut PNG keeps 20
  // bytes: 8 of signature, 8 of chunk length and type, and 4 of width, so the height is gone.
  const Case cases[] = {
      {"PNG, no size declared", PictureEntity(Picture_::FormatPNG, png), &png, ""},
      {"JPEG of its declared size", PictureEntity(Picture_::FormatJPEG, jpeg, 640, 480), &jpeg, ""},
      {"JPEG declared larger", PictureEntity(Picture_::FormatJPEG, jpeg, 1000, 0), &jpeg, ""},
      {"JPEG larger than declared", PictureEntity(Picture_::FormatJPEG, jpeg, 640, 479), nullptr,
       "its header gives 640 x 480 pixels, more than the 640 x 479 it declares"},
      {"a PNG stored as a JPEG", PictureEntity(Picture_::FormatJPEG, png), &png, "its bytes are a PNG: read as a PNG"},
      {"a GIF stored as a PNG", PictureEntity(Picture_::FormatPNG, {'G', 'I', 'F', '8', '9', 'a'}), nullptr,
       "neither a PNG nor a JPEG"},
      {"a PNG cut inside its header", PictureEntity(Picture_::FormatPNG, Bytes(png.begin(), png.begin() + 20)), nullptr,
       "ends inside its header"},
      {"an unknown format", PictureEntity(9, png), nullptr, "its format 9 is unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string reason, note;
    // The result comes back in one of two ways: a null picture with the cause in reason, or a
    // picture with an empty reason and possibly a remark in note.
    const ModelData_Picture picture = PRCModelG_PictureOf(Mut<Picture_>(c.picture), reason, note);
    EXPECT_EQ(picture.IsNull(), c.kept == nullptr);
    if (c.kept) {
      EXPECT_EQ(Bytes(picture.Bytes().begin(), picture.Bytes().end()), *c.kept);
      EXPECT_EQ(reason, "");
    }
    // An empty expected message is found at position 0 of any string, so the cases that give "" do
    // not check that the note is empty.
    const std::string& message = c.kept ? note : reason;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }

  // Without the bytes of its file.
  using Status = Picture_::FileStatus;
  // With no bytes to look at, the status alone selects the sentence. These are compared whole
  // below, not searched for a part.
  const std::pair<Status, const char*> missing[] = {
      {Status::NoSuchFile, "its uncompressed file 1 is not in the file-structure header"},
      {Status::CutShort, "its uncompressed file 1 is cut short in the file-structure header"},
      {Status::Unlinked, "it has no file structure"}};
  for (const auto& [status, text] : missing) {
    // A new entity for each status, because the next lines take its bytes away and overwrite its
    // status.
    const PRCSchema_Handle picture = PictureEntity(Picture_::FormatPNG, png);
    Mut<Picture_>(picture).data.reset();
    Mut<Picture_>(picture).file_status = status;
    std::string reason, note;
    EXPECT_TRUE(PRCModelG_PictureOf(Mut<Picture_>(picture), reason, note).IsNull());
    EXPECT_EQ(reason, text);
  }
}

TEST(ModelGenPicture, RawBitmapsOfTheirDeclaredSizeBecomePngsRowsInStoredOrder)
{
  // Two rows of two pixels: red, green over blue, white (with alphas 10, 20, 30, 40 where stored).
  const Bytes rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  // The alphas differ from pixel to pixel, so a swapped pixel, a swapped row or an alpha replaced
  // by 255 shows up in the comparison.
  const Bytes rgba = {255, 0, 0, 10, 0, 255, 0, 20, 0, 0, 255, 30, 255, 255, 255, 40};
  const Bytes grey = {0, 85, 170, 255};
  const Bytes greyAlpha = {0, 10, 85, 20, 170, 30, 255, 40};
  // Formats without alpha are expected to come out opaque, with 255 put in for each pixel; grey is
  // repeated over red, green and blue.
  const Bytes rgbAsRgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  const Bytes greyAsRgba = {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255};
  const Bytes greyAlphaAsRgba = {0, 0, 0, 10, 85, 85, 85, 20, 170, 170, 170, 30, 255, 255, 255, 40};
  // Its zlib stream is 16 bytes long, as long as the pixels themselves: the stream is taken.
  const Bytes greenOverRed = {0, 255, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
  // Checks the premise of the case "a stream as long as its pixels". The length depends on how
  // zlib packs these bytes; at another length, the case would no longer show that 16 bytes of
  // stream are inflated rather than taken as 16 bytes of pixels.
  ASSERT_EQ(Compress(greenOverRed).size(), greenOverRed.size());
  struct Case {
    const char* name;
    std::uint32_t format;
    Bytes stored;
    Bytes expected; // RGBA; empty: refused
    const char* reason;
  };
  // Each case is declared 2 x 2, so the sizes needed are 12 bytes for RGB, 16 for RGBA, 4 for grey
  // and 8 for grey with alpha. Stored bytes may be the pixels themselves or a zlib stream that
  // inflates to exactly that size. The RGBA data inflates to 16 where RGB needs 12, and the grey
  // data to 4 where RGBA needs 16: both are refused, neither cut nor padded.
  const Case cases[] = {
      {"RGB", Picture_::FormatRGB, rgb, rgbAsRgba, ""},
      {"RGBA", Picture_::FormatRGBA, rgba, rgba, ""},
      {"grey", Picture_::FormatGrey, grey, greyAsRgba, ""},
      {"grey and alpha", Picture_::FormatGreyAlpha, greyAlpha, greyAlphaAsRgba, ""},
      {"RGB compressed", Picture_::FormatRGB, Compress(rgb), rgbAsRgba, ""},
      {"RGBA compressed", Picture_::FormatRGBA, Compress(rgba), rgba, ""},
      {"RGB bytes for RGBA", Picture_::FormatRGBA, rgb, {}, "its 12 bytes are not the 16 that 2 x 2 pixels of 4"},
      {"more bytes than declared", Picture_::FormatGrey, rgb, {}, "its 12 bytes are not the 4"},
      {"inflating past the declared size",
       Picture_::FormatRGB,
       Compress(rgba),
       {},
       "inflates to more than the 12 bytes its size needs"},
      {"inflating short of it",
       Picture_::FormatRGBA,
       Compress(grey),
       {},
       "inflates to 4 bytes, not the 16 its size needs"},
      {"a stream as long as its pixels", Picture_::FormatRGBA, Compress(greenOverRed), greenOverRed, ""},
      {"a damaged stream",
       Picture_::FormatRGBA,
       {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0},
       {},
       "its zlib stream is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string reason, note;
    const ModelData_Picture picture =
        PRCModelG_PictureOf(Mut<Picture_>(PictureEntity(c.format, c.stored, 2, 2)), reason, note);
    // Stops the test on a mismatch, since the branches below read either the picture or the
    // reason. The reason is printed to tell why a picture was refused unexpectedly.
    ASSERT_EQ(picture.IsNull(), c.expected.empty()) << reason;
    if (!picture.IsNull()) {
      // Whatever the raw format was, the host gets a PNG, which is why RgbaOf can read the pixels
      // back.
      EXPECT_EQ(picture.GetFormat(), ModelData_Picture::Format::PNG);
      EXPECT_EQ(picture.Width(), 2u);
      EXPECT_EQ(picture.Height(), 2u);
      EXPECT_EQ(RgbaOf(picture), c.expected);
    } else {
      EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
  }

  // Sizes are never trusted for an allocation: none, or one past what the reader takes.
  for (const auto& [width, height] : {std::pair<std::uint32_t, std::uint32_t>{0, 2}, {0xFFFFFFFFu, 0xFFFFFFFFu}}) {
    // The second size is chosen for its product: 4294967295 squared still fits 64 bits, but times
    // the 3 bytes of an RGB pixel it wraps around. A size check that multiplied first could
    // therefore see a small number.
    std::string reason, note;
    EXPECT_TRUE(PRCModelG_PictureOf(Mut<Picture_>(PictureEntity(Picture_::FormatRGB, Compress(rgb), width, height)),
                                    reason, note)
                    .IsNull());
    EXPECT_NE(reason.find("a raw bitmap of"), std::string::npos) << reason;
  }

  // Pixels count against the memory budget: 4096 x 4096 black pixels (64 MiB, from 64 KB of zlib)
  // past a budget of 16 MiB leave the picture out with the budget's sentence, and nothing escapes.
  {
    // 4096 * 4096 * 4 is 67108864 bytes, exactly what the declared RGBA size needs. The size
    // checks therefore pass and the memory budget is what stops the picture.
    const Bytes black = ZlibRepeating({}, 0, std::uint64_t(4096) * 4096 * 4);
    const PRCSchema_Handle entity = PictureEntity(Picture_::FormatRGBA, black, 4096, 4096);
    // The limit is set relative to what is in use now, 16777216 bytes more, so memory still held
    // from elsewhere does not change the outcome. The entity is built before it, so that making
    // the test data does not run under the limit.
    const Base_MemoryBudget::Scope budget(Base_MemoryBudget::Used() + (16 << 20));
    std::string reason, note;
    EXPECT_TRUE(PRCModelG_PictureOf(Mut<Picture_>(entity), reason, note).IsNull());
    EXPECT_NE(reason.find("its pixels cannot be inflated: memory budget exceeded: "), std::string::npos) << reason;
  }
}

PRCSchema_Handle Vector2(double x, double y)
{
  PRCSchema_Handle v = PRCSchema_New<PRCSchema_Vector2D>();
  Mut<PRCSchema_Vector2D>(v).x = x;
  Mut<PRCSchema_Vector2D>(v).y = y;
  return v;
}

// The parts of a 2D operator in plain numbers. A part counts only when its bit is set in
// behaviour; the default scale of 0 is therefore harmless as long as the Scale bit is clear.
struct OperatorParts {
  std::uint8_t behaviour = 0;
  double origin[2] = {0, 0};
  double rotation[2] = {1, 0};
  double scale = 0;
  double non_uniform[2] = {1, 1};
};

PRCSchema_Handle Operator(const OperatorParts& parts)
{
  PRCSchema_Handle o = PRCSchema_New<PRCSchema_Transformation2D>();
  auto& op = Mut<PRCSchema_Transformation2D>(o);
  op.behaviour = parts.behaviour;
  namespace B = PRCSchema_TransformationBehaviour;
  // Parts whose bit is clear stay as the new entity has them, so the vectors are made only where
  // the behaviour announces them.
  if (parts.behaviour & B::Translate) {
    op.origin = Vector2(parts.origin[0], parts.origin[1]);
  }
  if (parts.behaviour & B::Rotate) {
    op.rotation_axis = Vector2(parts.rotation[0], parts.rotation[1]);
  }
  if (parts.behaviour & B::Scale) {
    op.scale = parts.scale;
  }
  if (parts.behaviour & B::NonUniformScale) {
    op.non_uniform_scale = Vector2(parts.non_uniform[0], parts.non_uniform[1]);
  }
  return o;
}

TEST(ModelGenTexture, TransformationsOfTheDefinitionMapStoredCoordinatesToThePicture)
{
  namespace B = PRCSchema_TransformationBehaviour;
  // The six expected values are two rows of three: u' = e0 * u + e1 * v + e2, and v' = e3 * u + e4
  // * v + e5. The rotation pair is cosine and sine, so {0, 1} gives u' = -v and v' = u. The offset
  // is added after scaling: scale 20 with origin 0.95 gives v' = 20 * v + 0.95. Inversion comes
  // before the operator: (1 - u) + 0.25 is 1.25 - u, where the other order would give 0.75 - u.
  struct Case {
    const char* name;
    OperatorParts op;
    bool inside_entity; // in a texture transformation entity, or the operator alone
    bool invert_u, invert_v;
    std::array<double, 6> expected;
  };
  // The operators of the corpus's texture transformations.
  const Case cases[] = {
      {"identity", {}, true, false, false, {1, 0, 0, 0, 1, 0}},
      {"a quarter turn", {B::Rotate, {}, {0, 1}}, true, false, false, {0, -1, 0, 1, 0, 0}},
      {"a rotation, scale 1",
       {B::Rotate | B::Scale, {}, {0.6, 0.8}, 1},
       true,
       false,
       false,
       {0.6, -0.8, 0, 0.8, 0.6, 0}},
      {"translate and scale",
       {B::Translate | B::Scale, {0, 0.95}, {}, 20},
       true,
       false,
       false,
       {20, 0, 0, 0, 20, 0.95}},
      {"translate and scale apart",
       {B::Translate | B::NonUniformScale, {-0.5, -0.5}, {}, 0, {14.39, 31.87}},
       true,
       false,
       false,
       {14.39, 0, -0.5, 0, 31.87, -0.5}},
      {"the operator alone", {B::Translate, {0.25, 0}}, false, false, false, {1, 0, 0.25, 0, 1, 0}},
      {"inverted u, then translated", {B::Translate, {0.25, 0}}, true, true, false, {-1, 0, 1.25, 0, 1, 0}},
      {"inverted v", {}, true, false, true, {1, 0, 0, 0, -1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PRCSchema_Handle definition = Definition(nullptr);
    auto& d = Mut<PRCSchema_GRAPH_TextureDefinition>(definition);
    // The transformation is announced by this flag as well as by the handle, so both are set.
    d.has_texture_transformation = true;
    // The definition's handle may hold either kind of entity. The inversion flags belong to the
    // texture transformation entity, so a case with the operator alone leaves both of them false.
    if (c.inside_entity) {
      d.texture_transformation = PRCSchema_New<PRCSchema_GRAPH_TextureTransformation>();
      auto& entity = Mut<PRCSchema_GRAPH_TextureTransformation>(d.texture_transformation);
      entity.operator_ = Operator(c.op);
      entity.flags[0] = c.invert_u;
      entity.flags[1] = c.invert_v;
      entity.flags[2] = true;
    } else {
      d.texture_transformation = Operator(c.op);
    }
    const ModelData_TextureTransformation t = PRCModelG_TextureTransformationOf(d);
    for (int k = 0; k < 6; ++k) {
      // k runs through the matrix row by row: k = 5 is row 1, column 2, the offset of v.
      EXPECT_DOUBLE_EQ(t.Value(k / 3, k % 3), c.expected[static_cast<std::size_t>(k)]) << k;
    }
  }
  // A definition that has no transformation maps coordinates to themselves.
  EXPECT_TRUE(
      PRCModelG_TextureTransformationOf(Mut<PRCSchema_GRAPH_TextureDefinition>(Definition(nullptr))).IsIdentity());
}

TEST(ModelGenTexture, ApplicationsGiveTexturesThatShareTheirPicturesAndWarnOncePerBadOne)
{
  LogCapture log(2);
  // One object serves the whole test, because it is what carries state between calls: the host
  // pictures already made and the definitions and pictures already reported.
  PRCModelG_Textures textures;
  const PRCSchema_Handle png = PictureEntity(Picture_::FormatPNG, PngOf(1, 1, {1, 2, 3, 4}));
  // Function 1, wrapping modes 5 and 4 and mapping attributes 1, checked below as Modulate,
  // MirroredRepeat and ClampToEdge. The two directions get different modes so that a swap of s and
  // t is noticed.
  const PRCSchema_Handle modulate = Definition(png, 1, 5, 4, 1);
  // Only red and alpha are set; green and blue keep the 0 of a new definition, as the expected
  // colour shows.
  Mut<PRCSchema_GRAPH_TextureDefinition>(modulate).blend_color[0] = 0.5;
  Mut<PRCSchema_GRAPH_TextureDefinition>(modulate).blend_color[3] = 1;
  const ModelData_Texture first = textures.TextureOf(Mut<PRCSchema_GRAPH_Style>(TexturedStyle(modulate)));
  ASSERT_FALSE(first.IsNull());
  EXPECT_EQ(first.GetFunction(), ModelData_Texture::Function::Modulate);
  EXPECT_EQ(first.WrapS(), ModelData_Texture::Wrap::MirroredRepeat);
  EXPECT_EQ(first.WrapT(), ModelData_Texture::Wrap::ClampToEdge);
  EXPECT_EQ(first.BlendColor(), ModelData_Color(0.5f, 0, 0, 1));
  EXPECT_TRUE(first.Transformation().IsIdentity());
  // Another definition of the same picture: the same host picture.
  const ModelData_Texture second =
      textures.TextureOf(Mut<PRCSchema_GRAPH_Style>(TexturedStyle(Definition(png, 2, 0, 2))));
  // Equality here shows that the picture is looked up by its entity: the two definitions are
  // different objects that hold the same picture handle.
  EXPECT_EQ(second.Picture(), first.Picture());
  EXPECT_EQ(second.GetFunction(), ModelData_Texture::Function::Replace);
  EXPECT_EQ(second.WrapS(), ModelData_Texture::Wrap::Default);
  EXPECT_EQ(second.WrapT(), ModelData_Texture::Wrap::ClampToBorder);
  // Checked before the failing cases begin, so that the exact log compared at the end owes nothing
  // to the good textures.
  EXPECT_EQ(Warnings(log), "");

  // What gives no texture: a colour style, a plain material, an application without definition, a
  // reflection map (noted once), a definition without picture and a bad picture (warned once each).
  EXPECT_TRUE(textures.TextureOf(Mut<PRCSchema_GRAPH_Style>(ColorStyle(Rgb(1, 0, 0)))).IsNull());
  EXPECT_TRUE(textures.TextureOf(Mut<PRCSchema_GRAPH_Style>(MaterialStyle(Material({}, {}, {}, {}, 0)))).IsNull());
  EXPECT_TRUE(textures.TextureOf(Mut<PRCSchema_GRAPH_Style>(TexturedStyle(nullptr))).IsNull());
  // These three are named outside the loop so that both passes use the same entities. The style
  // around them is made anew for each call, so remembering what was reported cannot rest on the
  // style.
  const PRCSchema_Handle reflection = Definition(png, 2, 1, 1, 0x08);
  const PRCSchema_Handle noPicture = Definition(nullptr);
  const PRCSchema_Handle gif = Definition(PictureEntity(Picture_::FormatPNG, {'G', 'I', 'F'}));
  // Six calls give three log lines: the second pass must return null again without reporting
  // again.
  for (int pass = 0; pass < 2; ++pass) {
    for (const PRCSchema_Handle& definition : {reflection, noPicture, gif}) {
      EXPECT_TRUE(textures.TextureOf(Mut<PRCSchema_GRAPH_Style>(TexturedStyle(definition))).IsNull());
    }
  }
  // The whole log is compared, in the order of the loop's first pass. This also shows that the
  // colour style, the plain material and the application without definition were passed over
  // silently. The reflection map is logged at level 2 and the other two at level 3, which is why
  // the capture is opened at 2.
  EXPECT_EQ(Warnings(log),
            "2 PRC texture of picture 1: mapping attributes 8 make it no base-colour texture; the material's colours "
            "are kept\n"
            "3 PRC picture 1: a texture definition names it, but its file structure holds no such picture; no "
            "texture from it\n"
            "3 PRC picture 1 (file structure 0): its bytes are not a whole image header: it is neither a PNG nor a "
            "JPEG; no texture from it\n");
}

TEST(ModelGenTriangles, TexturedFacesGiveEachCornerTheCoordinateOfItsFirstTextureIndex)
{
  struct Case {
    const char* what;
    // The entries of a vertex stand together: the normal if there are any, then the texture
    // indices, then the point. Each index is an offset into a flat list of numbers, so it is
    // divided by 3 for a point and by 2 for a texture coordinate.
    std::vector<std::uint32_t> indexes;
    std::vector<FaceLayout> faces;
    bool recalculate;
    std::size_t coordinates; // values in texture_coordinates
    Indices expected_points;
    // One entry for each corner, in step with expected_points; -1 marks a corner without a usable
    // coordinate.
    Indices expected_textures; // empty: none filled
    std::size_t bad;
  };
  // In the first case the vertex {9, 4, 0} has normal 9, coordinate 4 / 2 = 2 and point 0 / 3 = 0.
  // With two texture indices, {2, 9, 6} gives coordinate 1 and point 2; the second index 9 is
  // skipped and not counted as bad. In the last case, 5 values hold only two whole coordinates: 1
  // is odd, 4 would be coordinate 2, and 0xFFFFFFFE lies far past the end, so three corners are
  // bad while their triangle stays.
  const Case cases[] = {
      {"with normals",
       {9, 4, 0, 9, 2, 3, 9, 0, 6},
       {{Face_::KindTrianglesTextured, 0, {1}, 1}},
       false,
       6,
       {0, 1, 2},
       {2, 1, 0},
       0},
      {"without normals",
       {4, 0, 2, 3, 0, 6},
       {{Face_::KindTrianglesTextured, 0, {1}, 1}},
       true,
       6,
       {0, 1, 2},
       {2, 1, 0},
       0},
      {"two texture indices, the first one kept",
       {0, 9, 3, 2, 9, 6, 4, 9, 9},
       {{Face_::KindTrianglesTextured, 0, {1}, 2}},
       true,
       6,
       {1, 2, 3},
       {0, 1, 2},
       0},
      {"a fan takes each vertex's own",
       {0, 0, 2, 3, 4, 6, 6, 9},
       {{Face_::KindFansTextured, 0, {1, 4}, 1}},
       true,
       8,
       {0, 1, 2, 0, 2, 3},
       {0, 1, 2, 0, 2, 3},
       0},
      {"a plain face before a textured one",
       {0, 3, 6, 2, 0, 0, 3, 4, 6},
       {{Face_::KindTriangles, 0, {1}}, {Face_::KindTrianglesTextured, 3, {1}, 1}},
       true,
       6,
       {0, 1, 2, 0, 1, 2},
       {-1, -1, -1, 1, 0, 2},
       0},
      {"plain faces only", {0, 3, 6}, {{Face_::KindTriangles, 0, {1}}}, true, 6, {0, 1, 2}, {}, 0},
      {"odd, past the list and the hostile marker",
       {1, 0, 4, 3, 0xFFFFFFFEu, 6, 2, 0, 2, 3, 2, 6},
       {{Face_::KindTrianglesTextured, 0, {2}, 1}},
       true,
       5,
       {0, 1, 2, 0, 1, 2},
       {-1, -1, -1, 1, 1, 1},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<PRCSchema_Handle> faces;
    for (const FaceLayout& layout : c.faces) {
      faces.push_back(Face(layout));
    }
    const PRCSchema_Handle tess = Tess(FivePoints(), c.indexes, faces, c.recalculate);
    // Only the number of values matters: the decoder is checked for the indices it gives, not for
    // the coordinates behind them.
    Mut<PRCSchema_TESS_3D>(tess).texture_coordinates.assign(c.coordinates, 0.5);
    const PRCModelG_DecodedTriangles result = PRCModelG_DecodeTriangles(Mut<PRCSchema_TESS_3D>(tess), 5);
    EXPECT_EQ(Indices(result.indices.begin(), result.indices.end()), c.expected_points);
    EXPECT_EQ(Indices(result.corner_textures.begin(), result.corner_textures.end()), c.expected_textures);
    // A bad texture index costs the corner its coordinate, not the triangle: the points compared
    // above are complete in each case.
    EXPECT_EQ(result.bad_texture_corners, c.bad);
  }
}

TEST(ModelGenTriangles, TexturedFacesWithoutNormalsAreReadPackedWhenTheirStartsCountThreeEntriesAVertex)
{
  // Two textured faces of one triangle each, vertices of (texture index, point): the second's data
  // stands at 6, its descriptor says 9.
  const std::vector<std::uint32_t> indexes = {0, 0, 2, 3, 4, 6, 0, 0, 4, 6, 6, 9};
  struct Case {
    const char* what;
    std::uint32_t second_start;
    std::size_t extra_entries; // after the faces' data
    Indices expected_points;
    std::size_t truncated;
  };
  // With the start 9, only 3 of the 6 entries needed remain, so the stated layout does not fit;
  // read one after the other, the faces use exactly 6 + 6 = 12 entries and are accepted so. One
  // extra entry makes 13, the packed reading no longer accounts for all the data, and the stated
  // start is kept: the second face is then cut short and only the first triangle remains.
  const Case cases[] = {
      {"stated starts that fit are kept", 6, 0, {0, 1, 2, 0, 2, 3}, 0},
      {"starts of 3 entries a vertex", 9, 0, {0, 1, 2, 0, 2, 3}, 0},
      {"packed faces that do not fill the data: as stated", 9, 1, {0, 1, 2}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint32_t> data = indexes;
    data.resize(data.size() + c.extra_entries, 0);
    const PRCSchema_Handle tess = Tess(
        FivePoints(), data,
        {Face({Face_::KindTrianglesTextured, 0, {1}, 1}), Face({Face_::KindTrianglesTextured, c.second_start, {1}, 1})},
        true);
    Mut<PRCSchema_TESS_3D>(tess).texture_coordinates.assign(8, 0.25);
    const PRCModelG_DecodedTriangles result = PRCModelG_DecodeTriangles(Mut<PRCSchema_TESS_3D>(tess), 5);
    EXPECT_EQ(Indices(result.indices.begin(), result.indices.end()), c.expected_points);
    EXPECT_EQ(result.truncated_faces, c.truncated);
    // The case that loses its second face has fewer corners, so the full list of coordinates is
    // compared only where both faces were read.
    if (c.truncated == 0) {
      EXPECT_EQ(Indices(result.corner_textures.begin(), result.corner_textures.end()), (Indices{0, 1, 2, 0, 2, 3}));
    }
  }
}

// A unit square of two textured triangles without normals, its u running along x and v along y.
PRCSchema_Handle TexturedSquare(std::vector<std::uint32_t> textureIndexes = {0, 2, 4, 0, 4, 6})
{
  const std::vector<std::uint32_t> points = {0, 3, 6, 0, 6, 9};
  std::vector<std::uint32_t> indexes;
  // Interleaves the two lists into the order of a textured vertex without normals, the texture
  // index before the point: 0, 0, 2, 3, 4, 6 for the first triangle.
  for (std::size_t k = 0; k < 6; ++k) {
    indexes.push_back(textureIndexes[k]);
    indexes.push_back(points[k]);
  }
  PRCSchema_Handle tess = Tess(FivePoints(), indexes, {Face({Face_::KindTrianglesTextured, 0, {2}, 1})}, true);
  Mut<PRCSchema_TESS_3D>(tess).texture_coordinates = {0, 0, 1, 0, 1, 1, 0, 1};
  return tess;
}

// Sets up a provider with unit scale. The tessellation may be null when the caller fills in a
// compressed one instead.
std::shared_ptr<PRCModelG_PolyRepresentationProvider> TexturedProvider(const PRCSchema_Handle& tess,
                                                                       const PRCSchema_Handle& style)
{
  auto provider = Base_MakeShared<PRCModelG_PolyRepresentationProvider>(std::array<double, 3>{1, 1, 1});
  provider->tessellation = tess;
  provider->style = style;
  // Each provider gets its own texture object, so a warning given for one cannot keep the next
  // from giving it.
  provider->textures = Base_MakeShared<PRCModelG_Textures>();
  return provider;
}

// Runs a provider the way a host does: it is only registered by AddProvider, and Get makes it
// produce its shapes. Logging by the provider therefore happens inside this call, and a LogCapture
// has to be in place before it.
ModelData_IndexedTriangleSet Fed(const std::shared_ptr<PRCModelG_PolyRepresentationProvider>& provider)
{
  ModelData_PolyRepresentation representation;
  representation.AddProvider(provider);
  EXPECT_EQ(representation.Get().Size(), 1u);
  return ModelData_IndexedTriangleSet(representation.Get()[0]);
}

TEST(ModelGenProvider, ATexturedStyleLaysItsPictureOverThePlainTessellationsCoordinates)
{
  LogCapture log(3);
  const PRCSchema_Handle png = PictureEntity(Picture_::FormatPNG, PngOf(1, 1, {1, 2, 3, 4}));
  const PRCSchema_Handle style = TexturedStyle(Definition(png));
  const ModelData_IndexedTriangleSet set = Fed(TexturedProvider(TexturedSquare(), style));
  EXPECT_EQ(set.NumberOfPoints(), 5u);
  EXPECT_EQ(set.NumberOfTriangles(), 2u);
  ASSERT_TRUE(set.HasTextureCoordinates());
  for (std::size_t corner = 0; corner < set.NumberOfCorners(); ++corner) {
    // The start values lie outside the square's range of 0 to 1, so outputs left untouched could
    // not pass for a coordinate.
    double u = -1, v = -1;
    ASSERT_TRUE(set.CornerTextureCoordinate(corner, u, v));
    const gp_XYZ p = set.Point(static_cast<std::size_t>(set.Indices()[corner]));
    // Exact comparison is sound here, as the square's points and coordinates are 0 or 1 with
    // nothing rounded.
    EXPECT_EQ(u, p.X());
    EXPECT_EQ(v, p.Y());
  }
  const ModelData_Appearance appearance = set.Appearance();
  ASSERT_TRUE(appearance.HasTexture());
  EXPECT_EQ(appearance.Texture().GetFunction(), ModelData_Texture::Function::Replace);
  // The application's material as it stands (black); replacing, the picture shows on white.
  ASSERT_TRUE(appearance.HasMaterial());
  // The stored alphas are all 0, yet the colour is expected opaque: four zero alphas count as
  // unset.
  EXPECT_EQ(appearance.Material().DiffuseColor(), ModelData_Color(0, 0, 0, 1));
  ModelData_Color base;
  ASSERT_TRUE(appearance.ToBaseColor(base));
  EXPECT_EQ(base, ModelData_Color(1, 1, 1, 1));
  EXPECT_EQ(Warnings(log), "");

  // An imposed textured style textures a mesh whose own style has no texture.
  auto imposed = TexturedProvider(TexturedSquare(), ColorStyle(Rgb(1, 0, 0)));
  imposed->imposed_style = style;
  EXPECT_TRUE(Fed(imposed).Appearance().HasTexture());
}

TEST(ModelGenProvider, WithoutAUsableTextureTheGeometryStaysAndTheCoordinatesGo)
{
  const PRCSchema_Handle png = PictureEntity(Picture_::FormatPNG, PngOf(1, 1, {1, 2, 3, 4}));
  const PRCSchema_Handle good = TexturedStyle(Definition(png));
  const PRCSchema_Handle bad = TexturedStyle(Definition(PictureEntity(Picture_::FormatPNG, {1, 2, 3})));
  struct Case {
    const char* what;
    PRCSchema_Handle tessellation;
    PRCSchema_Handle style;
    bool no_textures;
    const char* warning; // start of the one warning, or empty
  };
  // A bad picture and a bad index are reported; a style without texture, a tessellation without
  // coordinates and a provider without texture object are ordinary and stay silent. For the bad
  // index, 8 / 2 = 4 is one past the last of the 4 coordinates, 0 to 3, and this single corner
  // leaves the whole mesh untextured.
  const Case cases[] = {
      {"coordinates, no textured style", TexturedSquare(), MaterialStyle(Material(Rgb(1, 0, 0), {}, {}, {}, 0)), false,
       ""},
      {"no style", TexturedSquare(), nullptr, false, ""},
      {"a bad picture", TexturedSquare(), bad, false, "3 PRC picture 1 (file structure 0): its bytes are not"},
      {"a bad index", TexturedSquare({0, 2, 4, 0, 4, 8}), good, false,
       "3 PRC tessellation: 1 texture indices of a textured mesh name no coordinate of its 4; the mesh is left "
       "untextured"},
      {"no coordinates", Tess(FivePoints(), {0, 3, 6}), good, false, ""},
      {"no textures for the provider", TexturedSquare(), good, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new capture for each case, opened before the provider is fed, so that the count below
    // covers this case alone.
    LogCapture log(3);
    auto provider = TexturedProvider(c.tessellation, c.style);
    if (c.no_textures) {
      provider->textures.reset();
    }
    const ModelData_IndexedTriangleSet set = Fed(provider);
    EXPECT_GT(set.NumberOfTriangles(), 0u);
    EXPECT_FALSE(set.HasTextureCoordinates());
    EXPECT_FALSE(set.Appearance().HasTexture());
    // Losing the texture does not lose the material: an appearance is missing only in the case
    // that has no style.
    EXPECT_EQ(set.HasAppearance(), static_cast<bool>(c.style));
    const std::string warnings = Warnings(log);
    // Compares just the beginning, as long as the expected text. For an empty expectation this
    // compares nothing, and the count of lines below is what shows that the log stayed empty.
    EXPECT_EQ(warnings.substr(0, std::strlen(c.warning)), c.warning);
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), c.warning[0] ? 1 : 0) << warnings;
  }
}

// A compressed tessellation hands its decoder's per-corner coordinates to the set; a block the decoder
// could not use gives one warning and a mesh with the material alone.
TEST(ModelGenProvider, CompressedTessellationsHandTheirCornersCoordinatesOver)
{
  const PRCSchema_Handle good =
      TexturedStyle(Definition(PictureEntity(Picture_::FormatPNG, PngOf(1, 1, {1, 2, 3, 4}))));
  // Makes two triangles over four points, as the decoder leaves them. With a problem given, the
  // coordinate lists stay empty and only the message tells why.
  const auto compressed = [](const std::string& problem) {
    const PRCSchema_Handle tess = PRCSchema_New<PRCSchema_TESS_3D_Compressed>();
    auto& mesh = Mut<PRCSchema_TESS_3D_Compressed>(tess).mesh;
    mesh.points.assign({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
    mesh.triangles.assign({0, 1, 2, 1, 3, 2});
    if (problem.empty()) {
      // Point 1 holds two coordinates (a seam); the second triangle is untextured.
      mesh.texture_coordinates.assign({0.25, 0.5, 0.75, 0.5, 1, 1, 0.5, 0});
      // Unlike the offsets of a plain tessellation, these count whole coordinates: 3 is the fourth
      // pair, (0.5, 0), not the value at position 3. A corner with -1 has none.
      mesh.corner_texture_coordinates.assign({0, 3, 2, -1, -1, -1});
    }
    mesh.texture_problem = problem;
    return tess;
  };
  {
    LogCapture log(3);
    auto provider = TexturedProvider(nullptr, good);
    provider->compressed_tessellation = compressed("");
    const ModelData_IndexedTriangleSet set = Fed(provider);
    ASSERT_EQ(set.NumberOfTriangles(), 2u);
    ASSERT_TRUE(set.HasTextureCoordinates());
    // The first triangle's corners refer to coordinates 0, 3 and 2, so the pair (0.75, 0.5),
    // number 1, must not turn up.
    const double expected[3][2] = {{0.25, 0.5}, {0.5, 0}, {1, 1}};
    for (std::size_t corner = 0; corner < 6; ++corner) {
      double u = -1, v = -1;
      // The set as a whole has coordinates, but the call answers for one corner: true for corners
      // 0 to 2, false for the three marked -1.
      ASSERT_EQ(set.CornerTextureCoordinate(corner, u, v), corner < 3) << corner;
      if (corner < 3) {
        EXPECT_EQ(u, expected[corner][0]);
        EXPECT_EQ(v, expected[corner][1]);
      }
    }
    EXPECT_TRUE(set.Appearance().HasTexture());
    EXPECT_EQ(Warnings(log), "");
  }
  {
    LogCapture log(3);
    auto provider = TexturedProvider(nullptr, good);
    // The text given here has to reappear word for word in the warning below, between the triangle
    // count and the statement of what becomes of the mesh.
    provider->compressed_tessellation = compressed("its texture block has fewer references than corners that take one");
    const ModelData_IndexedTriangleSet set = Fed(provider);
    EXPECT_EQ(set.NumberOfTriangles(), 2u);
    EXPECT_FALSE(set.HasTextureCoordinates());
    EXPECT_FALSE(set.Appearance().HasTexture());
    EXPECT_TRUE(set.Appearance().HasMaterial());
    EXPECT_EQ(Warnings(log),
              "3 PRC compressed tessellation of 2 triangles: its texture block has fewer references than "
              "corners that take one; the mesh is left untextured\n");
  }
}

} // namespace
} // namespace quarn::internal::test
