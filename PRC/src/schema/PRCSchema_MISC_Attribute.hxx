/*
 * Groups a title with the key-value entries listed under it; both are reached through generic
 * handles, not through their concrete classes.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

class PRCSchema_MISC_Attribute : public PRCSchema_MISC
{
public:
  static constexpr std::uint32_t TypeCode = 201;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle title;
  PRCSchema_HandleList values;
};

} // namespace quarn::internal
