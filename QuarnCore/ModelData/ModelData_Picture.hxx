#pragma once
// An image as an image file holds it: the bytes of a PNG or a JPEG, kept as they are, with the format
// and the size in pixels that their own header gives. A light value that shares its bytes with its
// copies; a null picture holds nothing.
//
// Invariant: a picture that is not null holds bytes that start with the signature of its format and
// whose header gives a width and a height of at least 1. The pixels themselves are not decoded.

#include "ModelData_Base.hxx"

#include <cstddef>
#include <cstdint>

namespace quarn {

class QUARN_EXPORT ModelData_PictureImpl : public Standard_Transient
{
public:
  QUARN_DEFINE_HOST_ALLOC
  ~ModelData_PictureImpl() override;

  Base_Vector<std::uint8_t> bytes;
  int format = 0; // a ModelData_Picture::Format
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  DEFINE_STANDARD_RTTIEXT(ModelData_PictureImpl, Standard_Transient)
};

class QUARN_EXPORT ModelData_Picture
{
public:
  enum class Format { PNG, JPEG };

  // What the header of an image file says: its format and size. `valid` false when the bytes are
  // neither a PNG (signature, then an IHDR chunk) nor a JPEG (signature, then markers up to a frame
  // header), when the header is cut short, or when it gives a width or a height of 0 (a JPEG whose
  // height follows later in the data counts as damaged); `reason` then says which.
  struct Header {
    bool valid = false;
    Format format = Format::PNG;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    const char* reason = "";
  };
  static Header ReadHeader(const std::uint8_t* bytes, std::size_t size);

  // A null picture.
  ModelData_Picture() = default;
  // The picture of the image file `bytes`, taken over; null (and `bytes` left as they were) when
  // ReadHeader does not find a valid header, whose reason `header` then holds.
  static ModelData_Picture FromFile(Base_Vector<std::uint8_t>&& bytes, Header* header = nullptr);

  bool IsNull() const { return myImpl.IsNull(); }
  // On a null picture these raise Base_Exception.
  Format GetFormat() const;
  std::uint32_t Width() const;
  std::uint32_t Height() const;
  const Base_Vector<std::uint8_t>& Bytes() const;
  // "image/png" or "image/jpeg".
  const char* MimeType() const;

  // Same data, not equal contents: one picture of a file stays one image however many textures use it.
  friend bool operator==(const ModelData_Picture& a, const ModelData_Picture& b) { return a.myImpl == b.myImpl; }
  friend bool operator!=(const ModelData_Picture& a, const ModelData_Picture& b) { return !(a == b); }

private:
  ModelData_PictureImpl& CheckedImpl() const;

  Handle(ModelData_PictureImpl) myImpl;
};

} // namespace quarn
