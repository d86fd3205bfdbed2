#pragma once
// What the graphics of the nodes above give a node of the walk from a root occurrence through parts
// and sets to an item: the style imposed on it, the nearest style set above it, and whether it is
// shown.

#include <PRCSchema_BaseEntity.hxx>

#include <cstdint>

namespace quarn::internal {

// Graphics behaviour bits (the two bytes of a base with graphics, the first one low).
namespace PRCModelG_Behaviour {
constexpr std::uint16_t Show = 0x0001;
constexpr std::uint16_t SonHeritShow = 0x0002;
constexpr std::uint16_t FatherHeritShow = 0x0004;
constexpr std::uint16_t SonHeritColor = 0x0008;
constexpr std::uint16_t FatherHeritColor = 0x0010;
constexpr std::uint16_t Removed = 0x2000;
} // namespace PRCModelG_Behaviour

struct PRCModelG_GraphicsState {
  // Entering a node with graphics `base` (a PRCSchema_ROOT_PRCBaseWithGraphics, or null: a node that
  // says nothing) below a node whose state is `above`. A node whose style is set and that has a
  // colour-inheritance bit imposes its style on every node below that has no son-inheritance colour
  // bit of its own; the show bit is imposed the same way through the show-inheritance bits.
  static PRCModelG_GraphicsState Enter(const PRCModelG_GraphicsState& above, const PRCSchema_Handle& base);

  PRCSchema_Handle style;     // the node's style: the one imposed on it, else its own; may be null
  bool style_imposed = false; // `style` was imposed from above
  PRCSchema_Handle nearest;   // the node's style, else the nearest one set above it
  bool shown = true;
  bool removed = false; // the node's graphics flag it as removed

  // What the node passes down.
  PRCSchema_Handle imposing;
  bool show_imposing = false;
  bool show_imposed_value = true;
};

} // namespace quarn::internal
