#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A light from infinitely far away along a direction.
class PRCSchema_GRAPH_DirectionalLight : public PRCSchema_GRAPH
{
public:
  static constexpr std::uint32_t TypeCode = 733;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
  std::uint32_t color_numbers[4] = {0, 0, 0, 0}; // ambient, diffuse, specular and a fourth, kept as read
  PRCSchema_Handle direction;                    // a Vector3D
  double intensity = 0;
};

} // namespace quarn::internal
