/*
 * Declares the record of one size and attribute set of a font; PRCSchema_FontKeysSameFont reads an
 * array of these.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

class PRCSchema_FontKey : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2049;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  std::uint32_t font_size = 0;
  std::uint8_t attributes = 0;
};

} // namespace quarn::internal
