#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A light that lights every direction alike.
class PRCSchema_GRAPH_AmbientLight : public PRCSchema_GRAPH
{
public:
  static constexpr std::uint32_t TypeCode = 731;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
  std::uint32_t color_numbers[4] = {0, 0, 0, 0}; // ambient, diffuse, specular and a fourth, kept as read
};

} // namespace quarn::internal
