/*
 * Describes one user data subsection by its file structure and length; the content is not held.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

class PRCSchema_UserDataSubSection : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2053;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  bool in_same_file_structure = false;
  // Stays null when in_same_file_structure is true.
  PRCSchema_Handle file_structure;
  std::uint32_t size_in_bits = 0;
};

} // namespace quarn::internal
