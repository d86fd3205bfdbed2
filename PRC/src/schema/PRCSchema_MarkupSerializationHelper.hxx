/*
 * Keeps a default font family name beside a list of font entries, both filled by one Read and
 * exposed as plain public fields.
 */
#pragma once

#include <Base_Memory.hxx>
#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// The font table of the globals.

class PRCSchema_MarkupSerializationHelper : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2047;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  Base_String default_font_family_name;
  PRCSchema_HandleList font_families;
};

} // namespace quarn::internal
