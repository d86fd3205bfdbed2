#pragma once

#include <Base_Memory.hxx>
#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// Which layers and entities a view or an occurrence shows (inclusive) or hides (exclusive).
class PRCSchema_ASM_Filter : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 312;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content; // PRCSchema_ContentPRCRefBase
  bool is_active = false;
  bool layers_inclusive = false;
  Base_Vector<std::uint32_t> layer_indexes;
  bool entities_inclusive = false;
  PRCSchema_HandleList entities; // typed; in files entity references
};

} // namespace quarn::internal
