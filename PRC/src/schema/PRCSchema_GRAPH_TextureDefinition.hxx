#pragma once

#include <Base_Memory.hxx>
#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// How a picture is mapped, blended, alpha-tested and wrapped as a texture.
class PRCSchema_GRAPH_TextureDefinition : public PRCSchema_GRAPH
{
public:
  static constexpr std::uint32_t TypeCode = 712;
  static constexpr std::int32_t MappingOperator = 3; // mapping_type with an operator stored
  static constexpr std::int32_t FunctionBlend = 3;   // texture_function with a blend colour stored
  static constexpr std::uint8_t AlphaTestBit = 0x02; // bit of alpha_test with a test stored

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
  std::uint32_t picture_number = 0; // as read: number n names entry n - 1 of the globals' pictures
  PRCSchema_Handle picture;         // that picture, linked after the parse; null when none
  std::uint8_t texture_dimension = 0;
  std::int32_t mapping_type = 0;
  std::int32_t mapping_operator = 0; // stored only for the operator mapping type
  bool has_mapping_transformation = false;
  PRCSchema_Handle mapping_transformation;
  std::uint32_t mapping_attributes = 0;
  Base_Vector<double> attribute_intensities;
  Base_Vector<std::uint8_t> attribute_components;
  std::int32_t texture_function = 0;
  double blend_color[4] = {0, 0, 0, 0}; // stored only for the blend function
  std::int32_t blend_source = 0;
  std::int32_t blend_destination = 0; // stored only when blend_source is not 0
  std::int32_t blend_source_alpha = 0;
  std::int32_t blend_destination_alpha = 0; // stored only when blend_source_alpha is not 0
  std::uint8_t alpha_test = 0;              // application mode; bit 0x02: an alpha test follows
  std::int32_t alpha_test_function = 0;
  double alpha_test_reference = 0;
  std::int32_t wrapping_mode_s = 0;
  std::int32_t wrapping_mode_t = 0; // stored for dimensions 2 and 3
  std::int32_t wrapping_mode_r = 0; // stored for dimension 3
  bool has_texture_transformation = false;
  PRCSchema_Handle texture_transformation;
};

} // namespace quarn::internal
