#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A plain material: four colours of the globals, their opacities and the shininess.
class PRCSchema_GRAPH_Material : public PRCSchema_GRAPH
{
public:
  static constexpr std::uint32_t TypeCode = 702;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
  // Colours of the globals, linked after the parse.
  PRCSchema_Handle ambient;
  PRCSchema_Handle diffuse;
  PRCSchema_Handle emissive;
  PRCSchema_Handle specular;
  double shininess = 0; // 0 to 1
  double ambient_alpha = 0;
  double diffuse_alpha = 0;
  double emissive_alpha = 0;
  double specular_alpha = 0;
};

} // namespace quarn::internal
