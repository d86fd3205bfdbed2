#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A light at a point, weakening with distance.
class PRCSchema_GRAPH_PointLight : public PRCSchema_GRAPH
{
public:
  static constexpr std::uint32_t TypeCode = 732;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
  std::uint32_t color_numbers[4] = {0, 0, 0, 0}; // ambient, diffuse, specular and a fourth, kept as read
  PRCSchema_Handle location;                     // a Vector3D
  double constant_attenuation = 0;
  double linear_attenuation = 0;
  double quadratic_attenuation = 0;
};

} // namespace quarn::internal
