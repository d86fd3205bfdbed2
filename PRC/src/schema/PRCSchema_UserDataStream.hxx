/*
 * Holds the list of user data subsections found in one stream.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

class PRCSchema_UserDataStream : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2052;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  // Equals the length of sub_sections once Read has finished.
  std::uint32_t size = 0;
  PRCSchema_HandleList sub_sections;
};

} // namespace quarn::internal
