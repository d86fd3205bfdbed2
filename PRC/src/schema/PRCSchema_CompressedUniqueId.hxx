#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// Identifier of a file structure: four words.

class PRCSchema_CompressedUniqueId : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2034;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  std::uint32_t id[4] = {0, 0, 0, 0};
};

} // namespace quarn::internal
