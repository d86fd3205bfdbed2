#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// Content, layer and style shared by graphical entities; "same graphics" repeats the current line style.

class PRCSchema_ROOT_PRCBaseWithGraphics : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
  bool same_graphics = false;
  std::uint32_t layer_index = 0;
  PRCSchema_Handle style; // linked after the parse
  // The behaviour bits, low byte first; "same graphics" carries over those of the current line style.
  std::uint8_t behaviour_1 = 0;
  std::uint8_t behaviour_2 = 0;

  std::uint16_t Behaviour() const { return static_cast<std::uint16_t>(behaviour_1 | (behaviour_2 << 8)); }
};

} // namespace quarn::internal
