#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// The tree section: part definitions, product occurrences and the internal data.

class PRCSchema_ASM_FileStructureTree : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 304;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
  PRCSchema_HandleList part_definitions;
  PRCSchema_HandleList product_occurrences;
  PRCSchema_Handle internal_data;
};

} // namespace quarn::internal
