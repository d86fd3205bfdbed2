#pragma once

#include <Base_Memory.hxx>
#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// Attributes and name of an entity; the name may repeat the current one.

class PRCSchema_ContentPRCBase : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2031;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_HandleList attributes;
  Base_String name;
};

} // namespace quarn::internal
