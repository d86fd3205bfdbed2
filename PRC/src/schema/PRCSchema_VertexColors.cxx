/*
 * Decodes a run of colours in which a cell may repeat the one before it.
 */
#include <PRCSchema_VertexColors.hxx>

#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_ReadColorCells(PRCRM_BitView& view, std::uint64_t count, bool isRgba,
                              Base_Vector<PRCSchema_ColorCell>& cells)
{
  // A copy takes one bit.
  view.CheckCount(count, 1);
  cells.resize(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // The first cell has nothing to copy and so carries no copy bit. Three equal RGB cells take
    // three characters and then two set bits.
    if (i > 0 && PRCRM_ReadBoolean(view)) {
      cells[i] = cells[i - 1];
      continue;
    }
    const std::uint8_t red = PRCRM_ReadCharacter(view);
    const std::uint8_t green = PRCRM_ReadCharacter(view);
    const std::uint8_t blue = PRCRM_ReadCharacter(view);
    const std::uint8_t alpha = isRgba ? PRCRM_ReadCharacter(view) : 0;
    cells[i] = PRCSchema_MakeColorCell(red, green, blue, alpha);
  }
}

} // namespace quarn::internal
