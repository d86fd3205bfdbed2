#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A plain fill by a material or a colour.
class PRCSchema_GRAPH_SolidPattern : public PRCSchema_GRAPH_FillPattern
{
public:
  static constexpr std::uint32_t TypeCode = 725;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
  std::uint32_t next_pattern_number = 0;
  bool is_material = false;
  // Exactly one of the two is read, as is_material says; neither is linked.
  std::uint32_t material_number = 0;
  std::uint32_t color_number = 0;
};

} // namespace quarn::internal
