/*
 * Encodes raw RGBA pixels as a PNG in memory with libpng's simplified API, writing once into a
 * buffer of the largest possible size.
 */
#include <PRCTest_Png.hxx>

#include <png.h>

#include <cstring>
#include <stdexcept>

namespace quarn::internal::test {

std::vector<std::uint8_t> PngOf(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba)
{
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  std::vector<std::uint8_t> png(size);
  // Row stride 0 means packed rows: a 2 × 3 picture takes 24 bytes of rgba.
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr)) {
    throw std::runtime_error("libpng cannot write the picture");
  }
  png.resize(size);
  return png;
}

} // namespace quarn::internal::test
