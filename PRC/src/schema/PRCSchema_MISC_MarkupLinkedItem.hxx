#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// Ties a markup to up to two referenced entities; kept as read, not resolved.
class PRCSchema_MISC_MarkupLinkedItem : public PRCSchema_MISC
{
public:
  static constexpr std::uint32_t TypeCode = 204;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base; // PRCSchema_ROOT_PRCBaseWithGraphics
  std::uint32_t index_local_coordinate_system = 0;
  bool has_reference = false;
  PRCSchema_Handle reference; // typed; null unless has_reference
  bool has_second_reference = false;
  PRCSchema_Handle second_reference; // typed; null unless has_second_reference
  bool linked_item_flags[4] = {false, false, false, false};
};

} // namespace quarn::internal
