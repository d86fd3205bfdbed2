#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// Names a product occurrence of a file structure by the structure's identifier and a 1-based number.
class PRCSchema_ProductOccurrenceReference : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2037;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle file_structure; // PRCSchema_CompressedUniqueId
  std::uint32_t product_occurrence_number = 0;
  bool flag = false;
};

} // namespace quarn::internal
