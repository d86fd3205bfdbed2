#pragma once
// Real PNG files for tests and fixtures: pictures the reader must keep as stored.

#include <cstdint>
#include <vector>

namespace quarn::internal::test {

// A PNG of `width` × `height` RGBA pixels (rows top first), written by libpng; throws when it cannot be.
std::vector<std::uint8_t> PngOf(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba);

} // namespace quarn::internal::test
