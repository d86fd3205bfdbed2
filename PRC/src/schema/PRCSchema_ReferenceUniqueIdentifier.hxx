/*
 * Declares a reference made of a type number, a unique identifier and a file structure handle,
 * with a flag for a target in the same file structure.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

class PRCSchema_ReferenceUniqueIdentifier : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2035;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  std::uint32_t type = 0;
  bool in_same_file_structure = false;
  PRCSchema_Handle file_structure;
  std::uint32_t unique_identifier = 0;
};

} // namespace quarn::internal
