/*
 * Recognises a PNG or JPEG by its first bytes and reads the size in pixels from its header,
 * without decoding the image. ReadHeader picks the format and hands over to PngHeader or
 * JpegHeader; both finish in Sized, which turns down empty sizes, while failures carry a fixed
 * text as their reason. FromFile makes a picture only from a valid header, and the accessors then
 * answer from the stored values without parsing again.
 */
#include <ModelData_Picture.hxx>

#include <Base_Exception.hxx>

#include <cstring>
#include <utility>

IMPLEMENT_STANDARD_RTTIEXT(quarn::ModelData_PictureImpl, Standard_Transient)

namespace quarn {
namespace {

using Header = ModelData_Picture::Header;

constexpr std::uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Each byte is widened before its shift; as a promoted int, a first byte of 0x80 or more would be
// shifted into the sign bit. The bytes 00 00 01 00 give 256.
std::uint32_t BigEndian32(const std::uint8_t* at)
{
  return (std::uint32_t(at[0]) << 24) | (std::uint32_t(at[1]) << 16) | (std::uint32_t(at[2]) << 8) | at[3];
}

std::uint32_t BigEndian16(const std::uint8_t* at)
{
  return (std::uint32_t(at[0]) << 8) | at[1];
}

Header Invalid(const char* reason)
{
  Header header;
  header.reason = reason;
  return header;
}

Header Sized(ModelData_Picture::Format format, std::uint32_t width, std::uint32_t height)
{
  if (width == 0 || height == 0) {
    return Invalid("its header gives a size of 0 pixels");
  }
  Header header;
  header.valid = true;
  header.format = format;
  header.width = width;
  header.height = height;
  return header;
}

// The signature, then the first chunk, which is the image header: length 13, "IHDR", width and height
// (big-endian, at most 2^31 - 1 each).
Header PngHeader(const std::uint8_t* bytes, std::size_t size)
{
  // 24 bytes are the signature (8), the chunk's length (4) and type (4), then width and height (4
  // each), so the reads below stay inside the buffer.
  if (size < 24) {
    return Invalid("the PNG ends inside its header");
  }
  if (BigEndian32(bytes + 8) != 13 || std::memcmp(bytes + 12, "IHDR", 4) != 0) {
    return Invalid("the PNG does not start with its image header");
  }
  const std::uint32_t width = BigEndian32(bytes + 16);
  const std::uint32_t height = BigEndian32(bytes + 20);
  if (width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) {
    return Invalid("the PNG's header gives a size past 2^31 - 1 pixels");
  }
  return Sized(ModelData_Picture::Format::PNG, width, height);
}

// Markers from the start of image to the first frame header (SOF0 to SOF15 but DHT, JPG and DAC):
// precision, then height and width (big-endian). Every step moves forward, so the walk ends.
Header JpegHeader(const std::uint8_t* bytes, std::size_t size)
{
  // Starts after the two signature bytes that ReadHeader has checked.
  std::size_t at = 2;
  while (at < size) {
    if (bytes[at] != 0xFF) {
      return Invalid("the JPEG's markers are damaged");
    }
    while (at < size && bytes[at] == 0xFF) {
      ++at; // fill bytes
    }
    if (at >= size) {
      break;
    }
    const std::uint8_t marker = bytes[at++];
    // Reading a length after one of these would take the next marker's bytes for a number and lose
    // the walk's place.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      continue; // markers without a length
    }
    if (marker == 0xD9 || marker == 0xDA) {
      return Invalid("the JPEG has no frame header before its image data");
    }
    if (size - at < 2) {
      break;
    }
    // The length counts its own two bytes, hence the minimum of 2, and `at` still points at it.
    // With `at` 4 and a length of 16, the next marker is expected at 20.
    const std::uint32_t length = BigEndian16(bytes + at);
    if (length < 2) {
      return Invalid("the JPEG's markers are damaged");
    }
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 8) {
        return Invalid("the JPEG's frame header is damaged");
      }
      // Seven bytes reach from the length to the end of the width: length (2), precision (1),
      // height (2), width (2).
      if (size - at < 7) {
        break;
      }
      // Height comes first in the file, at offset 3, and width at offset 5, the reverse of Sized's
      // arguments.
      return Sized(ModelData_Picture::Format::JPEG, BigEndian16(bytes + at + 5), BigEndian16(bytes + at + 3));
    }
    if (size - at < length) {
      break;
    }
    at += length;
  }
  return Invalid("the JPEG ends before its frame header");
}

} // namespace

ModelData_PictureImpl::~ModelData_PictureImpl() = default;

Header ModelData_Picture::ReadHeader(const std::uint8_t* bytes, std::size_t size)
{
  // A null pointer is treated as an empty buffer, so neither signature test reads from it.
  if (!bytes) {
    size = 0;
  }
  if (size >= 8 && std::memcmp(bytes, PngSignature, 8) == 0) {
    return PngHeader(bytes, size);
  }
  if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
    return JpegHeader(bytes, size);
  }
  return Invalid("it is neither a PNG nor a JPEG");
}

ModelData_Picture ModelData_Picture::FromFile(Base_Vector<std::uint8_t>&& bytes, Header* header)
{
  const Header read = ReadHeader(bytes.data(), bytes.size());
  // Filled in on success and failure alike, before the bytes are moved away.
  if (header) {
    *header = read;
  }
  ModelData_Picture picture;
  if (!read.valid) {
    return picture;
  }
  Handle(ModelData_PictureImpl) impl = new ModelData_PictureImpl();
  impl->bytes = std::move(bytes);
  impl->format = static_cast<int>(read.format);
  impl->width = read.width;
  impl->height = read.height;
  picture.myImpl = impl;
  return picture;
}

ModelData_PictureImpl& ModelData_Picture::CheckedImpl() const
{
  if (myImpl.IsNull()) {
    throw Base_Exception(Base_UTF16String("ModelData_Picture: the picture is null"));
  }
  return *myImpl;
}

ModelData_Picture::Format ModelData_Picture::GetFormat() const
{
  return static_cast<Format>(CheckedImpl().format);
}

std::uint32_t ModelData_Picture::Width() const
{
  return CheckedImpl().width;
}

std::uint32_t ModelData_Picture::Height() const
{
  return CheckedImpl().height;
}

const Base_Vector<std::uint8_t>& ModelData_Picture::Bytes() const
{
  return CheckedImpl().bytes;
}

const char* ModelData_Picture::MimeType() const
{
  // Anything but PNG is reported as JPEG, so a further Format value would need its own case here.
  return GetFormat() == Format::PNG ? "image/png" : "image/jpeg";
}

} // namespace quarn
