#pragma once

#include <PRCSchema_AbstractBases.hxx>

#include <cstdint>

namespace quarn::internal {

// A leader line of a markup, between up to two referenced entities.
class PRCSchema_MKP_Leader : public PRCSchema_MKP
{
public:
  static constexpr std::uint32_t TypeCode = 503;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  bool has_first_reference = false;
  PRCSchema_Handle first_reference;
  bool has_second_reference = false;
  PRCSchema_Handle second_reference;
  std::uint32_t index_tessellation = 0; // kept as read; no tessellation is linked
};

} // namespace quarn::internal
