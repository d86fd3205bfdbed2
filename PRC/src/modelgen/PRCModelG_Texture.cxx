/*
 * Turns PRC texture definitions and their pictures into host textures. A style or texture
 * application leads to a definition, whose picture is either an encoded image that is checked and
 * passed on, or raw pixels that are inflated if needed and encoded as a PNG; wrap modes, function,
 * blend colour and transformation are then added. Failures do not throw for a bad picture: a null
 * picture and a reason travel back to PictureOf, which logs them. Converted pictures and the
 * definitions already reported are shared between threads under myMutex. Texture coordinates of
 * compressed tessellations are copied out separately.
 */
#include <PRCModelG_Texture.hxx>

#include <Base_Logger.hxx>
#include <PRCBase_Exception.hxx>
#include <PRCRM_ZLibDecompressor.hxx>
#include <PRCSchema_GRAPH_Picture.hxx>
#include <PRCSchema_GRAPH_Style.hxx>
#include <PRCSchema_GRAPH_TextureApplication.hxx>
#include <PRCSchema_GRAPH_TextureDefinition.hxx>
#include <PRCSchema_GRAPH_TextureTransformation.hxx>
#include <PRCSchema_TESS_3D_Compressed.hxx>
#include <PRCSchema_Transformation2D.hxx>
#include <PRCSchema_Vector2D.hxx>

#include <png.h>

#include <cstring>
#include <ios>
#include <limits>
#include <utility>

namespace quarn::internal {

namespace {

using Picture = PRCSchema_GRAPH_Picture;

std::string Size(std::uint64_t width, std::uint64_t height)
{
  return std::to_string(width) + " x " + std::to_string(height);
}

// Gives a null picture and sets `reason` on failure. `note` reports a format mismatch that does
// not stop the conversion; it can be set even when the size check then fails, so callers look at
// the picture first.
ModelData_Picture EncodedPicture(const Picture& picture, const Base_Vector<std::uint8_t>& bytes, std::string& reason,
                                 std::string& note)
{
  const ModelData_Picture::Header header = ModelData_Picture::ReadHeader(bytes.data(), bytes.size());
  if (!header.valid) {
    reason = std::string("its bytes are not a whole image header: ") + header.reason;
    return ModelData_Picture();
  }
  const bool png = header.format == ModelData_Picture::Format::PNG;
  // The header's format wins over the declared one, since the bytes are what gets decoded later.
  if (png != (picture.format == Picture::FormatPNG)) {
    note = png ? "stored as a JPEG, its bytes are a PNG: read as a PNG"
               : "stored as a PNG, its bytes are a JPEG: read as a JPEG";
  }
  // Fields of 0 declare nothing (most writers leave them so).
  if ((picture.pixel_width != 0 && header.width > picture.pixel_width) ||
      (picture.pixel_height != 0 && header.height > picture.pixel_height)) {
    reason = "its header gives " + Size(header.width, header.height) + " pixels, more than the " +
             Size(picture.pixel_width, picture.pixel_height) + " it declares";
    return ModelData_Picture();
  }
  // The bytes belong to the picture entity, so FromFile is given a copy.
  return ModelData_Picture::FromFile(Base_Vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// A zlib stream's two header bytes: deflate, and a check value that makes them a multiple of 31.
bool IsZlibStream(const Base_Vector<std::uint8_t>& bytes)
{
  // For example 0x78 0x9C passes: the low four bits of 0x78 are 8, and 0x789C is 30876, or 31 x
  // 996. Raw pixels can pass by chance, so a match is only a hint and RawPicture must be able to
  // fall back.
  return bytes.size() >= 2 && (bytes[0] & 0x0F) == 8 && ((unsigned(bytes[0]) << 8) | bytes[1]) % 31 == 0;
}

// 8-bit pixels, rows one after the other from the first stored, as a PNG.
bool EncodePng(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height, unsigned channels,
               Base_Vector<std::uint8_t>& png)
{
  // libpng's simplified API needs the structure zeroed and its version set before any other use.
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  const png_uint_32 formats[4] = {PNG_FORMAT_GRAY, PNG_FORMAT_GA, PNG_FORMAT_RGB, PNG_FORMAT_RGBA};
  // `channels` must be 1 to 4, as it indexes the table directly; 3 picks RGB.
  image.format = formats[channels - 1];
  // An upper bound for the encoded size, so one write is enough. The write replaces `size` with
  // the bytes really used, and the buffer is shrunk to that below.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  png.resize(static_cast<std::size_t>(size));
  // The first 0 keeps the samples at 8 bits; the second, the row stride, means rows packed without
  // padding, so `pixels` must hold width x height x channels bytes.
  const int written = png_image_write_to_memory(&image, png.data(), &size, 0, pixels, 0, nullptr);
  png_image_free(&image);
  if (!written) {
    png.clear();
    return false;
  }
  png.resize(static_cast<std::size_t>(size));
  return true;
}

// Inflates a raw bitmap's zlib stream to exactly `expected` bytes (it stops past them, so a stream
// cannot inflate to more than the declared size); false with `reason` otherwise.
bool InflatePixels(const Base_Vector<std::uint8_t>& bytes, std::uint64_t expected, Base_Vector<std::uint8_t>& pixels,
                   std::string& reason)
{
  try {
    // `expected` is passed as the inflation limit, and going past it is reported by the exception
    // caught first below.
    PRCRM_ZLibDecompressor::Decompress(Base_ByteView(bytes.data(), bytes.size()), pixels, expected);
  } catch (const PRCBase_Exception&) {
    reason = "its zlib stream inflates to more than the " + std::to_string(expected) + " bytes its size needs";
    return false;
  } catch (const std::ios_base::failure&) {
    reason = "its zlib stream is damaged";
    return false;
  } catch (const Base_MemoryBudgetExceeded& error) {
    reason = std::string("its pixels cannot be inflated: ") + error.what();
    return false;
  }
  // The limit catches only streams that are too long; a short one ends normally and would leave
  // the encoder reading past the pixels.
  if (pixels.size() != expected) {
    reason = "its zlib stream inflates to " + std::to_string(pixels.size()) + " bytes, not the " +
             std::to_string(expected) + " its size needs";
    return false;
  }
  return true;
}

// Raw pixels: a zlib stream that inflates to exactly width x height x channels bytes, or else exactly
// that many bytes. The stream is tried first: for tiny bitmaps, a stream can be as long as its pixels.
ModelData_Picture RawPicture(const Picture& picture, const Base_Vector<std::uint8_t>& bytes, unsigned channels,
                             std::string& reason)
{
  const std::uint64_t width = picture.pixel_width;
  const std::uint64_t height = picture.pixel_height;
  // Unlike an encoded image, raw pixels carry no size of their own, so a 0 here cannot be taken as
  // undeclared.
  if (width == 0 || height == 0) {
    reason = "a raw bitmap of " + Size(width, height) + " pixels";
    return ModelData_Picture();
  }
  constexpr std::uint64_t Limit = PRCRM_ZLibDecompressor::DefaultMaxInflatedSize;
  // width · channels also has to fit the encoder's signed row stride.
  if (width * height > Limit / channels || width * channels > std::uint64_t(std::numeric_limits<png_int_32>::max())) {
    reason = "a raw bitmap of " + Size(width, height) + " pixels is larger than the reader takes";
    return ModelData_Picture();
  }
  // A 2 x 2 RGB bitmap needs 2 x 2 x 3 = 12 bytes, whether stored plainly or after inflation.
  const std::uint64_t expected = width * height * channels;
  // Stays on the stored bytes unless inflation fully succeeds, so a partly filled `inflated` is
  // never encoded.
  const std::uint8_t* pixels = bytes.data();
  Base_Vector<std::uint8_t> inflated;
  if (IsZlibStream(bytes) && InflatePixels(bytes, expected, inflated, reason)) {
    pixels = inflated.data();
  } else if (bytes.size() == expected) {
    // Pixels that merely looked like a zlib stream have left a reason behind from the failed
    // inflation; the byte count fits, so it no longer applies.
    reason.clear();
  } else {
    // A reason from a failed inflation says more than the byte count and is kept. This relies on
    // the caller passing `reason` in empty.
    if (reason.empty()) {
      reason = "its " + std::to_string(bytes.size()) + " bytes are not the " + std::to_string(expected) + " that " +
               Size(width, height) + " pixels of " + std::to_string(channels) + " bytes need";
    }
    return ModelData_Picture();
  }
  Base_Vector<std::uint8_t> png;
  // Growing the output buffer can exceed the memory budget; that costs this one texture and does
  // not end the transfer.
  try {
    if (!EncodePng(pixels, picture.pixel_width, picture.pixel_height, channels, png)) {
      reason = "its pixels could not be encoded as a PNG";
      return ModelData_Picture();
    }
  } catch (const Base_MemoryBudgetExceeded& error) {
    reason = std::string("its pixels cannot be encoded as a PNG: ") + error.what();
    return ModelData_Picture();
  }
  return ModelData_Picture::FromFile(std::move(png));
}

// Modes outside 1 to 5, 0 included, leave the choice to the host's default.
ModelData_Texture::Wrap WrapOf(std::int32_t mode)
{
  using W = ModelData_Texture::Wrap;
  switch (mode) {
  case 1:
    return W::Repeat;
  case 2:
    return W::ClampToBorder;
  case 3:
    return W::Clamp;
  case 4:
    return W::ClampToEdge;
  case 5:
    return W::MirroredRepeat;
  default:
    return W::Default;
  }
}

// As with the wrap modes, a number outside the listed ones gives the default and no warning.
ModelData_Texture::Function FunctionOf(std::int32_t function)
{
  using F = ModelData_Texture::Function;
  switch (function) {
  case 1:
    return F::Modulate;
  case 2:
    return F::Replace;
  case 3:
    return F::Blend;
  case 4:
    return F::Decal;
  default:
    return F::Default;
  }
}

// Leaves `out` untouched when the handle holds no 2D vector, so callers can preset a fallback.
bool Vector2(const PRCSchema_Handle& handle, double (&out)[2])
{
  const auto* v = PRCSchema_As<PRCSchema_Vector2D>(handle);
  if (!v) {
    return false;
  }
  out[0] = v->x;
  out[1] = v->y;
  return true;
}

// Builds the 2 x 3 matrix row by row from the parts the behaviour bits announce; a part that is
// absent or holds no vector keeps its identity value. For a rotation axis (0, 1), scale 2 and no
// origin, the rows are (0, -2, 0) and (2, 0, 0), taking (1, 0) to (0, 2).
ModelData_TextureTransformation OperatorOf(const PRCSchema_Transformation2D& op)
{
  namespace B = PRCSchema_TransformationBehaviour;
  double x[2] = {1, 0};
  double y[2] = {0, 1};
  double origin[2] = {0, 0};
  if ((op.behaviour & B::Translate) != 0) {
    Vector2(op.origin, origin);
  }
  double a[2], b[2];
  if ((op.behaviour & B::NonOrthogonal) != 0 && Vector2(op.axes[0], a) && Vector2(op.axes[1], b)) {
    x[0] = a[0], x[1] = a[1], y[0] = b[0], y[1] = b[1];
  }
  // The rotate form stores the image of the u axis, (cos, sin); v's is a quarter turn further.
  if ((op.behaviour & B::Rotate) != 0 && Vector2(op.rotation_axis, a)) {
    x[0] = a[0], x[1] = a[1], y[0] = -a[1], y[1] = a[0];
  }
  double su = 1, sv = 1;
  // A uniform scale of 0 counts as none, since it would collapse the whole texture onto one point.
  // A non-uniform scale multiplies the uniform one: 2 with (3, 1) gives 6 and 2.
  if (op.scale != 0) {
    su = sv = op.scale;
  }
  if ((op.behaviour & B::NonUniformScale) != 0 && Vector2(op.non_uniform_scale, a)) {
    su *= a[0];
    sv *= a[1];
  }
  // The scales multiply the axes, not the origin, so the translation stays in unscaled units.
  return ModelData_TextureTransformation(x[0] * su, y[0] * sv, origin[0], x[1] * su, y[1] * sv, origin[1]);
}

void Warn(const std::string& text)
{
  Base_LogIfAccepted(3, Base_UTF16String(text), Base_LoggerLocationInfo(__FILE__, "PRCModelG_Textures", __LINE__));
}

} // namespace

// Keeps no state and logs nothing: the caller gets either a picture, perhaps with a note, or a
// null picture with the reason. PictureOf adds the picture's number and file structure to the
// text.
ModelData_Picture PRCModelG_PictureOf(const PRCSchema_GRAPH_Picture& picture, std::string& reason, std::string& note)
{
  using Status = Picture::FileStatus;
  const std::string file = "its uncompressed file " + std::to_string(picture.uncompressed_file_index);
  // The file status is settled first, because `data` and the format mean something only once the
  // file was found.
  switch (picture.file_status) {
  case Status::Found:
    break;
  case Status::CutShort:
    reason = file + " is cut short in the file-structure header";
    return ModelData_Picture();
  case Status::NoSuchFile:
    reason = file + " is not in the file-structure header";
    return ModelData_Picture();
  case Status::Unlinked:
    reason = "it has no file structure";
    return ModelData_Picture();
  }
  if (!picture.data) {
    reason = file + " is missing";
    return ModelData_Picture();
  }
  switch (picture.format) {
  case Picture::FormatPNG:
  case Picture::FormatJPEG:
    return EncodedPicture(picture, *picture.data, reason, note);
  case Picture::FormatGrey:
    return RawPicture(picture, *picture.data, 1, reason);
  case Picture::FormatGreyAlpha:
    return RawPicture(picture, *picture.data, 2, reason);
  case Picture::FormatRGB:
    return RawPicture(picture, *picture.data, 3, reason);
  case Picture::FormatRGBA:
    return RawPicture(picture, *picture.data, 4, reason);
  default:
    reason = "its format " + std::to_string(picture.format) + " is unknown";
    return ModelData_Picture();
  }
}

ModelData_TextureTransformation PRCModelG_TextureTransformationOf(const PRCSchema_GRAPH_TextureDefinition& definition)
{
  // The handle may hold the 2D transformation itself or an entity that wraps one and adds two flip
  // flags; both forms are accepted, and anything else gives the identity.
  const PRCSchema_Handle& stored = definition.texture_transformation;
  if (const auto* op = PRCSchema_As<PRCSchema_Transformation2D>(stored)) {
    return OperatorOf(*op);
  }
  const auto* entity = PRCSchema_As<PRCSchema_GRAPH_TextureTransformation>(stored);
  if (!entity) {
    return ModelData_TextureTransformation();
  }
  const auto* op = PRCSchema_As<PRCSchema_Transformation2D>(entity->operator_);
  // A wrapper without an operator still has its flips applied, to the identity.
  ModelData_TextureTransformation result = op ? OperatorOf(*op) : ModelData_TextureTransformation();
  // Maps u to 1 - u, so 0.25 becomes 0.75 and the range 0 to 1 stays in place. The second flag
  // does the same to v; as they touch different coordinates, the order of the two flips does not
  // matter.
  if (entity->flags[0]) {
    result = result.Multiplied(ModelData_TextureTransformation(-1, 0, 1, 0, 1, 0));
  }
  if (entity->flags[1]) {
    result = result.Multiplied(ModelData_TextureTransformation(1, 0, 0, 0, -1, 1));
  }
  return result;
}

ModelData_Texture PRCModelG_Textures::TextureOf(const PRCSchema_GRAPH_Style& style)
{
  // The style's material is looked at only when is_material is set; a plain colour, or a material
  // that is no texture application, gives a null texture.
  const auto* application =
      style.is_material ? PRCSchema_As<PRCSchema_GRAPH_TextureApplication>(style.material) : nullptr;
  return application ? TextureOf(*application) : ModelData_Texture();
}

ModelData_Texture PRCModelG_Textures::TextureOf(const PRCSchema_GRAPH_TextureApplication& application)
{
  const auto* definition = PRCSchema_As<PRCSchema_GRAPH_TextureDefinition>(application.texture_definition);
  if (!definition) {
    return ModelData_Texture();
  }
  // Bit 0x1: diffuse. Reflection, bump, opacity and the other maps have no base-colour meaning.
  if (definition->mapping_attributes != 0 && (definition->mapping_attributes & 0x1) == 0) {
    // Held in this branch alone: PictureOf locks the same non-recursive mutex, so a lock over the
    // whole method would deadlock.
    std::lock_guard<std::mutex> lock(myMutex);
    if (myNotedDefinitions.insert(definition).second) {
      // The set holds bare addresses; the handle keeps the definition alive, so that a later one
      // cannot take its address and go unreported.
      myNotedHandles.push_back(application.texture_definition);
      Base_LogIfAccepted(2,
                         Base_UTF16String("PRC texture of picture " + std::to_string(definition->picture_number) +
                                          ": mapping attributes " + std::to_string(definition->mapping_attributes) +
                                          " make it no base-colour texture; the material's colours are kept"),
                         Base_LoggerLocationInfo(__FILE__, "PRCModelG_Textures", __LINE__));
    }
    return ModelData_Texture();
  }
  // Settings are added only to a texture that has a picture; a null one goes back at once, its
  // cause already logged by PictureOf.
  ModelData_Texture texture(PictureOf(*definition));
  if (texture.IsNull()) {
    return texture;
  }
  texture.SetWrap(WrapOf(definition->wrapping_mode_s), WrapOf(definition->wrapping_mode_t));
  texture.SetFunction(FunctionOf(definition->texture_function));
  const double* blend = definition->blend_color;
  texture.SetBlendColor(ModelData_Color(static_cast<float>(blend[0]), static_cast<float>(blend[1]),
                                        static_cast<float>(blend[2]), static_cast<float>(blend[3])));
  texture.SetTransformation(PRCModelG_TextureTransformationOf(*definition));
  return texture;
}

ModelData_Picture PRCModelG_Textures::PictureOf(const PRCSchema_GRAPH_TextureDefinition& definition)
{
  const std::string name = "PRC picture " + std::to_string(definition.picture_number);
  // Held through the conversion too, so two threads that ask for the same picture cannot both
  // convert it and warn; the second waits and finds the stored result.
  std::lock_guard<std::mutex> lock(myMutex);
  const PRCSchema_Handle& handle = definition.picture;
  const auto* picture = PRCSchema_As<PRCSchema_GRAPH_Picture>(handle);
  // A definition naming no picture is warned about once, as a picture would be.
  const PRCSchema_BaseEntity* key = picture ? static_cast<const PRCSchema_BaseEntity*>(picture) : &definition;
  // Null results are stored as well, so a picture that failed is neither tried nor warned about
  // again.
  const auto found = myPictures.find(key);
  if (found != myPictures.end()) {
    return found->second.second;
  }
  ModelData_Picture result;
  if (!picture) {
    Warn(name + ": a texture definition names it, but its file structure holds no such picture; no texture from it");
    // The definition serves as the key here, so its own handle is stored to keep that address
    // valid, as the picture's handle does in the usual case.
    myPictures.emplace(
        key, std::make_pair(PRCSchema_Handle(const_cast<PRCSchema_GRAPH_TextureDefinition*>(&definition)), result));
    return result;
  }
  const std::string where = name + " (file structure " + std::to_string(picture->file_structure) + "): ";
  std::string reason, note;
  result = PRCModelG_PictureOf(*picture, reason, note);
  if (result.IsNull()) {
    Warn(where + reason + "; no texture from it");
  } else if (!note.empty()) {
    Warn(where + note);
  }
  myPictures.emplace(key, std::make_pair(handle, result));
  return result;
}

// False leaves `coordinates` as they were and means the mesh goes untextured, with a warning only
// if a texture problem was recorded. Nothing remembers that warning, so each call on such a mesh
// repeats it.
bool PRCModelG_CompressedTextureCoordinates(const PRCSchema_TESS_3D_Compressed& tessellation,
                                            PRCModelG_CornerTextureCoordinates& coordinates)
{
  const PRCRM_CompressedMesh& mesh = tessellation.mesh;
  if (mesh.corner_texture_coordinates.empty()) {
    if (!mesh.texture_problem.empty()) {
      // `triangles` holds three entries per triangle: 36 entries are reported as 12 triangles.
      Warn("PRC compressed tessellation of " + std::to_string(mesh.triangles.size() / 3) +
           " triangles: " + mesh.texture_problem + "; the mesh is left untextured");
    }
    return false;
  }
  // The mesh stays with the entity, which other items may share: copied.
  coordinates.pairs.assign(mesh.texture_coordinates.begin(), mesh.texture_coordinates.end());
  coordinates.corners.assign(mesh.corner_texture_coordinates.begin(), mesh.corner_texture_coordinates.end());
  return true;
}

} // namespace quarn::internal
