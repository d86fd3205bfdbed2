#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// An entity named by a filter or a view, with an optional reference to it; kept as read, not resolved.
class PRCSchema_MISC_EntityReference : public PRCSchema_MISC
{
public:
  static constexpr std::uint32_t TypeCode = 203;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base; // PRCSchema_ROOT_PRCBaseWithGraphics
  std::uint32_t index_local_coordinate_system = 0;
  bool has_reference = false;
  PRCSchema_Handle reference; // typed; null unless has_reference
};

} // namespace quarn::internal
