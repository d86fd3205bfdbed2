#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// User data: its bits are skipped, not kept.

class PRCSchema_UserData : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2051;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  std::uint32_t size_in_bits = 0;
};

} // namespace quarn::internal
