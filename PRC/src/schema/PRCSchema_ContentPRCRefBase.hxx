#pragma once

#include <Base_Memory.hxx>
#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A content base with the identifiers of the entity in its CAD system.

class PRCSchema_ContentPRCRefBase : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2032;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_HandleList attributes;
  Base_String name;
  std::uint32_t cad_identifier = 0;
  std::uint32_t cad_persistent_identifier = 0;
  std::uint32_t prc_unique_identifier = 0;
};

} // namespace quarn::internal
