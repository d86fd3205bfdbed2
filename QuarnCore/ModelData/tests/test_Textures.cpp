// Pictures (their headers checked, never trusted), textures with their coordinate maps, textured
// appearances and the texture coordinates of triangle corners.

#include <Base_Exception.hxx>
#include <ModelData_Appearance.hxx>
#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_Picture.hxx>
#include <ModelData_Texture.hxx>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quarn::internal::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the value most significant byte first, the order PNG uses for its integers, whatever the
// byte order of the host: 13 becomes 00 00 00 0D.
void Push32(Bytes& b, std::uint32_t v)
{
  // The shift must be signed: it ends the loop at -8, a value an unsigned type could not reach.
  for (int shift = 24; shift >= 0; shift -= 8) {
    b.push_back(static_cast<std::uint8_t>(v >> shift));
  }
}

// The signature and the image header chunk of a PNG; `chunk` replaces its type.
Bytes Png(std::uint32_t width, std::uint32_t height, const char* chunk = "IHDR")
{
  Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // The chunk length counts only the data: 4 bytes of width, 4 of height and 5 single-byte fields.
  // It leaves out the type and the CRC.
  Push32(b, 13);
  // Copies exactly four characters without a terminator, so `chunk` must have at least four.
  b.insert(b.end(), chunk, chunk + 4);
  Push32(b, width);
  Push32(b, height);
  // The CRC is four zero bytes and is not computed, so the cases expected to be valid rely on a
  // reader that does not compare it. The result is 33 bytes long, with the width at offsets 16 to
  // 19 and the height at 20 to 23.
  b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0}); // depth, colour type, methods, CRC
  return b;
}

// A JPEG's start, an APP0 segment, then `middle`, then a frame header `sof` of the given size.
Bytes Jpeg(std::uint16_t width, std::uint16_t height, std::uint8_t sof = 0xC0, const Bytes& middle = {})
{
  const auto h = [](std::uint16_t v, int shift) { return static_cast<std::uint8_t>(v >> shift); };
  // The segment length 0x0006 counts its own two bytes and the four letters. These ten bytes
  // precede `middle`, which is why the cut sizes in the cases below count from 10.
  Bytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x06, 'J', 'F', 'I', 'F'};
  for (const std::uint8_t byte : middle) {
    b.push_back(byte);
  }
  // The frame's length 0x000B is 11: two bytes of length, one of precision, two of height, two of
  // width, one component count and three bytes for that component. Height comes before width, the
  // reverse of PNG and of this function's parameters. The end marker FF D9 follows.
  const std::uint8_t frame[] = {0xFF,        sof, 0x00, 0x0B, 8, h(height, 8), h(height, 0), h(width, 8),
                                h(width, 0), 1,   1,    0x11, 0, 0xFF,         0xD9};
  for (const std::uint8_t byte : frame) {
    b.push_back(byte);
  }
  return b;
}

// Shortens a file to its first `size` bytes. A size above the current one would pad with zeros
// instead, so callers pass a smaller one.
Bytes Cut(Bytes b, std::size_t size)
{
  b.resize(size);
  return b;
}

TEST(ModelDataPicture, HeadersGiveFormatAndSizeOrSayWhyNot)
{
  using F = ModelData_Picture::Format;
  // One input with its expected outcome. For an invalid input only `valid` and the presence of a
  // reason are compared, so its format, width and height are fillers.
  struct Case {
    const char* name;
    Bytes bytes;
    bool valid;
    F format;
    std::uint32_t width, height;
  };
  // A DHT segment (0xC4, not a frame) and fill bytes before the frame, then a standalone marker.
  const Bytes beforeFrame = {0xFF, 0xC4, 0x00, 0x03, 0x00, 0xFF, 0xFF, 0xD0};
  // The cut sizes are chosen by offset. A PNG cut to 23 bytes loses the last byte of its height. A
  // JPEG cut to 16 keeps 10 opening bytes and 6 of the frame, ending after the first height byte.
  // A segment length of 1 is impossible because the length includes its own two bytes, while
  // 0x4000 claims 16384 bytes in a file of 20. The lone 0x00 stands where a marker's 0xFF is due.
  const Case cases[] = {
      {"PNG", Png(1024, 1), true, F::PNG, 1024, 1},
      {"PNG of the largest size", Png(0x7FFFFFFF, 3), true, F::PNG, 0x7FFFFFFF, 3},
      {"PNG past 2^31 - 1", Png(0x80000000u, 3), false, F::PNG, 0, 0},
      {"PNG of width 0", Png(0, 4), false, F::PNG, 0, 0},
      {"PNG whose first chunk is not IHDR", Png(2, 2, "IDAT"), false, F::PNG, 0, 0},
      {"PNG cut inside its header", Cut(Png(2, 2), 23), false, F::PNG, 0, 0},
      {"baseline JPEG", Jpeg(640, 480), true, F::JPEG, 640, 480},
      {"progressive JPEG after a table", Jpeg(33, 7, 0xC2, beforeFrame), true, F::JPEG, 33, 7},
      {"JPEG whose height comes later", Jpeg(33, 0), false, F::JPEG, 0, 0},
      {"JPEG with its scan before a frame", Jpeg(3, 3, 0xC0, {0xFF, 0xDA, 0x00, 0x02}), false, F::JPEG, 0, 0},
      {"JPEG with a segment length of 1", Jpeg(3, 3, 0xC0, {0xFF, 0xFE, 0x00, 0x01}), false, F::JPEG, 0, 0},
      {"JPEG with a segment running past the end", Cut(Jpeg(3, 3, 0xC0, {0xFF, 0xFE, 0x40, 0x00}), 20), false, F::JPEG,
       0, 0},
      {"JPEG cut inside its frame header", Cut(Jpeg(3, 3), 16), false, F::JPEG, 0, 0},
      {"JPEG whose markers lose step", Jpeg(3, 3, 0xC0, {0x00}), false, F::JPEG, 0, 0},
      {"a GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, false, F::PNG, 0, 0},
      {"nothing", {}, false, F::PNG, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // For the empty case data() may be a null pointer with size 0, so the reader has to cope with
    // that pair.
    const ModelData_Picture::Header h = ModelData_Picture::ReadHeader(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(h.valid, c.valid) << h.reason;
    if (c.valid) {
      EXPECT_EQ(h.format, c.format);
      EXPECT_EQ(h.width, c.width);
      EXPECT_EQ(h.height, c.height);
    } else {
      // Wrapping the reason in std::string makes the comparison one of content, not of pointers.
      EXPECT_NE(std::string(h.reason), "");
    }
  }
}

TEST(ModelDataPicture, KeepsTheBytesAsStoredAndItsCopiesShareThem)
{
  // Keeps a separate copy of the bytes, because the vector handed to FromFile is emptied and could
  // not serve for the comparison later.
  const Bytes png = Png(16, 8);
  Base_Vector<std::uint8_t> bytes(png.begin(), png.end());
  ModelData_Picture::Header header;
  const ModelData_Picture picture = ModelData_Picture::FromFile(std::move(bytes), &header);
  ASSERT_FALSE(picture.IsNull());
  EXPECT_TRUE(header.valid);
  EXPECT_TRUE(bytes.empty()); // NOLINT(bugprone-use-after-move): the picture took the bytes over
  EXPECT_EQ(picture.GetFormat(), ModelData_Picture::Format::PNG);
  EXPECT_EQ(std::string(picture.MimeType()), "image/png");
  EXPECT_EQ(picture.Width(), 16u);
  EXPECT_EQ(picture.Height(), 8u);
  EXPECT_EQ(Bytes(picture.Bytes().begin(), picture.Bytes().end()), png);
  // The copy is what is checked.
  const ModelData_Picture copy = picture; // NOLINT(performance-unnecessary-copy-initialization)
  EXPECT_EQ(copy, picture);
  // Comparing addresses proves that the storage is shared; equal contents alone would also hold
  // for a deep copy.
  EXPECT_EQ(&copy.Bytes(), &picture.Bytes());

  // Equal bytes read twice are two pictures.
  Base_Vector<std::uint8_t> again(png.begin(), png.end());
  EXPECT_NE(ModelData_Picture::FromFile(std::move(again)), picture);

  const Bytes gif = {'G', 'I', 'F', '8'};
  Base_Vector<std::uint8_t> refused(gif.begin(), gif.end());
  // Reuses the header that the successful read filled, so the check that it is invalid also shows
  // that a refusal overwrites the earlier result.
  const ModelData_Picture none = ModelData_Picture::FromFile(std::move(refused), &header);
  EXPECT_TRUE(none.IsNull());
  EXPECT_FALSE(header.valid);
  EXPECT_EQ(refused.size(), gif.size()); // NOLINT(bugprone-use-after-move): a refused picture leaves the bytes
  EXPECT_THROW(none.Width(), Base_Exception);
  // Null pictures compare equal to each other, although two pictures read separately do not.
  EXPECT_EQ(none, ModelData_Picture());
}

// Builds a new 4 by 2 picture on each call. Two results hold equal bytes but compare unequal,
// which the last check of the texture test depends on.
ModelData_Picture SomePicture()
{
  const Bytes jpeg = Jpeg(4, 2);
  return ModelData_Picture::FromFile(Base_Vector<std::uint8_t>(jpeg.begin(), jpeg.end()));
}

TEST(ModelDataTexture, TransformationsComposeInOrderAndTexturesCompareByAllTheyHold)
{
  // The six numbers are the two rows of a 2 by 3 matrix: this one gives u' = 2u and v' = 3v, and
  // `shift` gives u' = u + 0.5 and v' = v - 1.
  const ModelData_TextureTransformation scale(2, 0, 0, 0, 3, 0);
  const ModelData_TextureTransformation shift(1, 0, 0.5, 0, 1, -1);
  double u = 1, v = 1;
  // The argument of Multiplied acts first: (1, 1) is scaled to (2, 3), then shifted to (2.5, 2).
  shift.Multiplied(scale).Transform(u, v); // scale first
  EXPECT_DOUBLE_EQ(u, 2.5);
  EXPECT_DOUBLE_EQ(v, 2.0);
  // Transform writes its result into its arguments, so they are reset before the opposite order:
  // (1, 1) is shifted to (1.5, 0), then scaled to (3, 0).
  u = 1, v = 1;
  scale.Multiplied(shift).Transform(u, v);
  EXPECT_DOUBLE_EQ(u, 3.0);
  EXPECT_DOUBLE_EQ(v, 0.0);
  EXPECT_TRUE(ModelData_TextureTransformation().IsIdentity());
  EXPECT_FALSE(shift.IsIdentity());
  EXPECT_DOUBLE_EQ(shift.Value(0, 2), 0.5);
  // Only rows 0 and 1 exist, so row 2 is refused.
  EXPECT_THROW(shift.Value(2, 0), Base_Exception);

  const ModelData_Picture picture = SomePicture();
  ModelData_Texture texture(picture);
  EXPECT_FALSE(texture.IsNull());
  EXPECT_TRUE(ModelData_Texture().IsNull());
  EXPECT_EQ(texture.WrapS(), ModelData_Texture::Wrap::Default);
  EXPECT_EQ(texture.GetFunction(), ModelData_Texture::Function::Default);
  ModelData_Texture other = texture;
  EXPECT_EQ(other, texture);
  other.SetWrap(ModelData_Texture::Wrap::Repeat, ModelData_Texture::Wrap::ClampToEdge);
  EXPECT_NE(other, texture);
  // Restores equality first, so that the next difference can come only from the transformation and
  // not from the wrap modes.
  other = texture;
  other.SetTransformation(shift);
  EXPECT_NE(other, texture);
  EXPECT_NE(ModelData_Texture(SomePicture()), texture);
}

// Separates ToColor, which reports the style's own colour, from ToBaseColor, which also takes the
// texture function into account. An alpha of 0.5 makes it visible that replacing changes the
// colour channels but keeps the transparency.
TEST(ModelDataAppearance, AReplacingTextureMakesTheBaseColourWhiteWithTheAppearancesAlpha)
{
  const ModelData_Color red(1, 0, 0, 0.5f);
  ModelData_Material material;
  material.SetDiffuseColor(red);
  ModelData_Texture texture(SomePicture());
  struct Case {
    const char* name;
    ModelData_Appearance appearance;
    ModelData_Texture::Function function;
    bool has;
    ModelData_Color expected;
  };
  // With no colour in the style, Replace still yields opaque white, whereas Blend yields no base
  // colour at all.
  const Case cases[] = {
      {"material, replace", ModelData_Appearance(material), ModelData_Texture::Function::Replace, true,
       ModelData_Color(1, 1, 1, 0.5f)},
      {"material, modulate", ModelData_Appearance(material), ModelData_Texture::Function::Modulate, true, red},
      {"colour, replace", ModelData_Appearance(red), ModelData_Texture::Function::Replace, true,
       ModelData_Color(1, 1, 1, 0.5f)},
      {"default, replace", ModelData_Appearance(), ModelData_Texture::Function::Replace, true,
       ModelData_Color(1, 1, 1, 1)},
      {"default, blend", ModelData_Appearance(), ModelData_Texture::Function::Blend, false, ModelData_Color()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelData_Appearance appearance = c.appearance;
    ModelData_Color plain;
    const bool hadColor = appearance.ToColor(plain);
    // One texture object serves all the cases, so its function is set before it is attached to
    // this case's appearance.
    texture.SetFunction(c.function);
    appearance.SetTexture(texture);
    EXPECT_TRUE(appearance.HasTexture());
    // The appearance under test is a copy, and attaching a texture to it must leave the case's
    // original untextured and therefore unequal.
    EXPECT_NE(appearance, c.appearance);
    ModelData_Color base;
    EXPECT_EQ(appearance.ToBaseColor(base), c.has);
    // Where no base colour is expected, this checks that the output still equals a default colour.
    EXPECT_EQ(base, c.expected);
    // The colour itself stays what the style gave.
    ModelData_Color color;
    EXPECT_EQ(appearance.ToColor(color), hadColor);
    EXPECT_EQ(color, plain);
  }
  EXPECT_FALSE(ModelData_Appearance(material).HasTexture());
}

TEST(ModelDataIndexedTriangleSet, TextureCoordinatesAreCornerValuesThatMayBeMissing)
{
  const double points[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  // Three triangles give nine corners, numbered 0 to 8 in the order of this array. Texture indices
  // are stored per corner, not per point.
  const std::int32_t triangles[] = {0, 1, 2, 2, 1, 3, 0, 2, 3};
  ModelData_IndexedTriangleSet set;
  set.AddCoordinates(points, 4, triangles, 9);
  EXPECT_FALSE(set.HasTextureCoordinates());

  // The first triangle textured, the second not; two calls, each addressing its own coordinates.
  const double first[] = {0, 0, 1, 0, 0, 1};
  const std::int32_t firstIndices[] = {0, 1, 2, -1, -1, -1};
  // Fills corners 0 to 5; the next call continues at corner 6.
  set.AddTextureCoordinates(first, 3, firstIndices, 6);
  const double second[] = {0.25, 0.75};
  const std::int32_t secondIndices[] = {0, 0, 0, 0}; // one past the last corner: ignored
  set.AddTextureCoordinates(second, 1, secondIndices, 4);
  ASSERT_TRUE(set.HasTextureCoordinates());
  EXPECT_EQ(set.TextureCoordinates().size(), 8u);
  // The second call's index 0 is stored as 3, because three coordinate pairs were already there.
  // The missing mark -1 is not shifted.
  EXPECT_EQ(std::vector<std::int32_t>(set.TextureCoordinateIndices().begin(), set.TextureCoordinateIndices().end()),
            (std::vector<std::int32_t>{0, 1, 2, -1, -1, -1, 3, 3, 3}));
  double u = -1, v = -1;
  EXPECT_TRUE(set.CornerTextureCoordinate(1, u, v));
  EXPECT_EQ(u, 1.0);
  EXPECT_EQ(v, 0.0);
  EXPECT_TRUE(set.CornerTextureCoordinate(8, u, v));
  EXPECT_EQ(u, 0.25);
  EXPECT_EQ(v, 0.75);
  // Corner 4 exists but is marked -1, and corner 9 lies past the last one; both report no
  // coordinate.
  EXPECT_FALSE(set.CornerTextureCoordinate(4, u, v));
  EXPECT_FALSE(set.CornerTextureCoordinate(9, u, v));

  // Refused calls change nothing.
  ModelData_IndexedTriangleSet other;
  other.AddCoordinates(points, 4, triangles, 9);
  // With three pairs the valid indices are 0 to 2, so 3 is one too many; among negative values -1
  // means missing, and -2 is refused.
  const std::int32_t bad[][1] = {{3}, {-2}};
  for (const auto& index : bad) {
    EXPECT_THROW(other.AddTextureCoordinates(first, 3, index, 1), Base_Exception);
  }
  EXPECT_THROW(other.AddTextureCoordinates(nullptr, 3, firstIndices, 1), Base_Exception);
  // Three numbers cannot form whole u, v pairs.
  Base_Vector<double> odd = {0, 0, 1};
  Base_Vector<std::int32_t> oddIndices = {0};
  EXPECT_THROW(other.AddTextureCoordinates(std::move(odd), std::move(oddIndices)), Base_Exception);
  EXPECT_EQ(odd.size(), 3u); // NOLINT(bugprone-use-after-move): a refused call leaves its arguments
  EXPECT_FALSE(other.HasTextureCoordinates());
  EXPECT_TRUE(other.TextureCoordinates().empty());

  // The vector form takes the storage over when the set has none yet, keeping only corners it has.
  Base_Vector<double> values = {0.5, 0.5, 2, 3};
  // Remembers the buffer's address before the move, so that taking it over can be told from
  // copying it.
  const double* storage = values.data();
  // Eleven indices for nine corners: the last two are dropped. Corner 6 refers to pair 1, which is
  // (2, 3), and corner 7 has no coordinate.
  Base_Vector<std::int32_t> indices = {1, 1, 1, 0, 0, 0, 1, -1, 1, 0, 0};
  other.AddTextureCoordinates(std::move(values), std::move(indices));
  EXPECT_EQ(other.TextureCoordinates().data(), storage);
  EXPECT_EQ(other.TextureCoordinateIndices().size(), 9u);
  EXPECT_TRUE(values.empty());  // NOLINT(bugprone-use-after-move): the set took the storage over
  EXPECT_TRUE(indices.empty()); // NOLINT(bugprone-use-after-move): likewise
  EXPECT_FALSE(other.CornerTextureCoordinate(7, u, v));
  EXPECT_TRUE(other.CornerTextureCoordinate(6, u, v));
  EXPECT_EQ(u, 2.0);
  EXPECT_EQ(other.NumberOfPoints(), 4u);
}

} // namespace
} // namespace quarn::internal::test
