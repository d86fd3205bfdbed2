/*
 * Works out one node's graphics state from the state above it and the node's own graphics, without
 * touching either. A walk calls it once per level and feeds each result into the next call. Colour
 * and visibility are settled independently, so a node can take an imposed style and still keep its
 * own show bit.
 */
#include <PRCModelG_GraphicsState.hxx>

#include <PRCSchema_ROOT_PRCBaseWithGraphics.hxx>

namespace quarn::internal {

PRCModelG_GraphicsState PRCModelG_GraphicsState::Enter(const PRCModelG_GraphicsState& above,
                                                       const PRCSchema_Handle& base)
{
  namespace B = PRCModelG_Behaviour;
  PRCModelG_GraphicsState node;
  const auto* graphics = PRCSchema_As<PRCSchema_ROOT_PRCBaseWithGraphics>(base);
  const PRCSchema_Handle own = graphics ? graphics->style : PRCSchema_Handle();
  const std::uint16_t bits = graphics ? graphics->Behaviour() : std::uint16_t(B::Show);

  if (above.imposing && (bits & B::SonHeritColor) == 0) {
    node.style = above.imposing;
    node.style_imposed = true;
    node.imposing = above.imposing;
  } else {
    node.style = own;
    // A node that keeps its own colour but has none to impose lets an imposition from above pass.
    node.imposing = own && (bits & (B::SonHeritColor | B::FatherHeritColor)) != 0 ? own : above.imposing;
  }
  node.nearest = node.style ? node.style : above.nearest;

  const bool ownShow = (bits & B::Show) != 0;
  // Show has no unset value, unlike a style: a node with FatherHeritShow but not Show is hidden
  // and imposes false below.
  if (above.show_imposing && (bits & B::SonHeritShow) == 0) {
    node.shown = above.show_imposed_value;
    node.show_imposing = true;
    node.show_imposed_value = above.show_imposed_value;
  } else {
    node.shown = ownShow;
    node.show_imposing = (bits & (B::SonHeritShow | B::FatherHeritShow)) != 0;
    node.show_imposed_value = ownShow;
  }
  node.removed = (bits & B::Removed) != 0;
  return node;
}

} // namespace quarn::internal
