#pragma once
// Colour cells of tessellations: 32 bits each, red in the low byte, then green, blue and alpha.

#include <Base_Memory.hxx>

#include <cstdint>

namespace quarn::internal {

class PRCRM_BitView;

using PRCSchema_ColorCell = std::uint32_t;

constexpr PRCSchema_ColorCell PRCSchema_MakeColorCell(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                                      std::uint8_t alpha = 0)
{
  return PRCSchema_ColorCell(red) | (PRCSchema_ColorCell(green) << 8) | (PRCSchema_ColorCell(blue) << 16) |
         (PRCSchema_ColorCell(alpha) << 24);
}
constexpr std::uint8_t PRCSchema_CellRed(PRCSchema_ColorCell cell)
{
  return static_cast<std::uint8_t>(cell);
}
constexpr std::uint8_t PRCSchema_CellGreen(PRCSchema_ColorCell cell)
{
  return static_cast<std::uint8_t>(cell >> 8);
}
constexpr std::uint8_t PRCSchema_CellBlue(PRCSchema_ColorCell cell)
{
  return static_cast<std::uint8_t>(cell >> 16);
}
constexpr std::uint8_t PRCSchema_CellAlpha(PRCSchema_ColorCell cell)
{
  return static_cast<std::uint8_t>(cell >> 24);
}

// Reads `count` cells into `cells` (resized to the count once it is known to fit): every cell but
// the first starts with a bit saying it repeats the previous one; a new cell is three 8-bit
// values, red, green, blue, and an 8-bit alpha when `isRgba` (alpha stays 0 otherwise).
void PRCSchema_ReadColorCells(PRCRM_BitView& view, std::uint64_t count, bool isRgba,
                              Base_Vector<PRCSchema_ColorCell>& cells);

} // namespace quarn::internal
