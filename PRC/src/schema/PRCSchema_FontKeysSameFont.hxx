/*
 * Declares a font, by name and character set, together with the keys that belong to it.
 */
#pragma once

#include <Base_Memory.hxx>
#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

class PRCSchema_FontKeysSameFont : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2048;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  Base_String font_name;
  std::uint32_t char_set = 0;
  // PRCSchema_FontKey entities, as Read requests from the array reader.
  PRCSchema_HandleList font_keys;
};

} // namespace quarn::internal
