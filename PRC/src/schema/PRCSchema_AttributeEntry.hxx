/*
 * Declares the entity that PRCSchema_AttributeKeyValue embeds as its key: a flag, a title number
 * and a title string, all false, zero or empty until Read.
 */
#pragma once

#include <Base_Memory.hxx>
#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

class PRCSchema_AttributeEntry : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2044;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  bool is_predefined = false;
  std::uint32_t predefined_title = 0;
  Base_String title;
};

} // namespace quarn::internal
