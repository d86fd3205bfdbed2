#pragma once

#include <PRCSchema_AbstractBases.hxx>

#include <cstdint>

namespace quarn::internal {

// An annotation (text, dimension, symbol ...) with its linked items and leaders.
class PRCSchema_MKP_Markup : public PRCSchema_MKP
{
public:
  static constexpr std::uint32_t TypeCode = 502;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  std::uint32_t type = 0;
  std::uint32_t sub_type = 0;
  PRCSchema_HandleList linked_items;
  PRCSchema_HandleList leaders;
  std::uint32_t index_tessellation = 0; // kept as read; no tessellation is linked
};

} // namespace quarn::internal
