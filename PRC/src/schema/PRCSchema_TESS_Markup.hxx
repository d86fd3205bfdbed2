#pragma once

#include <Base_Memory.hxx>
#include <PRCSchema_AbstractBases.hxx>

#include <cstdint>

namespace quarn::internal {

// The tessellation of markup text and symbols: drawing codes, their texts and a label.
class PRCSchema_TESS_Markup : public PRCSchema_TESS
{
public:
  static constexpr std::uint32_t TypeCode = 176;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
  Base_Vector<std::uint32_t> codes;
  Base_Vector<Base_String> texts;
  Base_String label;
  std::uint8_t behaviour = 0;
};

} // namespace quarn::internal
