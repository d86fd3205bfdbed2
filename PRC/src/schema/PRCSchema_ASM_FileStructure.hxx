#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// The internal data of a tree: names the root product occurrence.

class PRCSchema_ASM_FileStructure : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 302;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void ReleaseLinks() override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
  std::uint32_t next_available_index = 0;
  PRCSchema_Handle root_product_occurrence; // linked after the parse
};

} // namespace quarn::internal
