#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// How an entity is drawn: line width and pattern, and a colour or a material with optional transparency.
class PRCSchema_GRAPH_Style : public PRCSchema_GRAPH
{
public:
  static constexpr std::uint32_t TypeCode = 701;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
  double line_width = 0;
  bool is_vpicture = false;
  std::uint32_t line_pattern_number = 0; // kept as read, not linked
  bool is_material = false;
  PRCSchema_Handle color;    // a colour of the globals, linked after the parse when !is_material
  PRCSchema_Handle material; // an entry of the globals' materials, linked after the parse when is_material
  bool is_transparency_defined = false;
  std::uint8_t transparency = 0; // 0 transparent to 255 opaque
  bool is_additional_1_defined = false;
  std::uint8_t additional_1 = 0;
  bool is_additional_2_defined = false;
  bool is_additional_3_defined = false;
};

} // namespace quarn::internal
