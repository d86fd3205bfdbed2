#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A material that applies a texture definition over another material.
class PRCSchema_GRAPH_TextureApplication : public PRCSchema_GRAPH
{
public:
  static constexpr std::uint32_t TypeCode = 711;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
  PRCSchema_Handle material;             // an entry of the globals' materials, linked after the parse
  PRCSchema_Handle texture_definition;   // an entry of the globals' texture definitions, linked after the parse
  std::uint32_t next_texture_number = 0; // kept as read
  std::uint32_t uv_coordinates_index = 0;
};

} // namespace quarn::internal
