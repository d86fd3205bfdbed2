/*
 * Reads a texture definition in which earlier values decide what follows: mapping type, texture
 * function, blend sources, alpha test bit and dimension each control whether further fields are
 * stored. Skipped fields keep their defaults in a fresh object. A link resolver queued at the end
 * lets the picture be linked after the parse.
 */
#include <PRCSchema_GRAPH_TextureDefinition.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GRAPH_TextureDefinitionLinkResolver.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>

namespace quarn::internal {

void PRCSchema_GRAPH_TextureDefinition::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  auto resolver = std::make_unique<PRCRM_GRAPH_TextureDefinitionLinkResolver>(PRCSchema_Handle(this), context);
  content = PRCRM_ReadEmbedded<PRCSchema_ContentPRCRefBase>(view, context);
  // Kept in the entity itself, whereas PRCSchema_GRAPH_Material puts its numbers in the resolver.
  picture_number = PRCRM_ReadUnsigned(view);
  texture_dimension = PRCRM_ReadCharacter(view);
  mapping_type = PRCRM_ReadInteger(view);
  if (mapping_type == MappingOperator) {
    mapping_operator = PRCRM_ReadInteger(view);
    // This flag is itself part of the operator case, so other mapping types store neither it nor a
    // transformation.
    has_mapping_transformation = PRCRM_ReadBoolean(view);
    if (has_mapping_transformation) {
      mapping_transformation = PRCRM_ReadTyped(view, context);
    }
  }
  mapping_attributes = PRCRM_ReadUnsigned(view);
  PRCRM_ReadValueArray(view, attribute_intensities);
  PRCRM_ReadValueArray(view, attribute_components);
  texture_function = PRCRM_ReadInteger(view);
  if (texture_function == FunctionBlend) {
    for (double& component : blend_color) {
      component = PRCRM_ReadDouble(view);
    }
  }
  // A source factor of 0 stores no destination factor, for colour and for alpha alike.
  blend_source = PRCRM_ReadInteger(view);
  if (blend_source != 0) {
    blend_destination = PRCRM_ReadInteger(view);
  }
  blend_source_alpha = PRCRM_ReadInteger(view);
  if (blend_source_alpha != 0) {
    blend_destination_alpha = PRCRM_ReadInteger(view);
  }
  alpha_test = PRCRM_ReadCharacter(view);
  // Only this bit counts: an alpha_test of 2 or 3 reads the function and reference, 1 or 4 reads
  // neither.
  if ((alpha_test & AlphaTestBit) != 0) {
    alpha_test_function = PRCRM_ReadInteger(view);
    alpha_test_reference = PRCRM_ReadDouble(view);
  }
  wrapping_mode_s = PRCRM_ReadInteger(view);
  // Dimension 1 reads s alone, 2 reads s and t, 3 reads s, t and r.
  if (texture_dimension > 1) {
    wrapping_mode_t = PRCRM_ReadInteger(view);
  }
  if (texture_dimension > 2) {
    wrapping_mode_r = PRCRM_ReadInteger(view);
  }
  has_texture_transformation = PRCRM_ReadBoolean(view);
  if (has_texture_transformation) {
    texture_transformation = PRCRM_ReadTyped(view, context);
  }
  context.link_resolvers.push_back(std::move(resolver));
}

void PRCSchema_GRAPH_TextureDefinition::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
