/*
 * Holds one colour as three doubles, which are all 0, or black, until Read has filled them from
 * the stream.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// Colour components from 0 to 1.

class PRCSchema_RGBColor : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2030;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  double red = 0;
  double green = 0;
  double blue = 0;
};

} // namespace quarn::internal
