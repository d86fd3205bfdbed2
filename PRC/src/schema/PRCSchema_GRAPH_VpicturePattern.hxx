#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A fill that repeats a vector picture.
class PRCSchema_GRAPH_VpicturePattern : public PRCSchema_GRAPH_FillPattern
{
public:
  static constexpr std::uint32_t TypeCode = 726;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
  std::uint32_t next_pattern_number = 0;
  double x_period = 0;
  double y_period = 0;
  PRCSchema_Handle picture; // a typed entity, in files a markup tessellation
};

} // namespace quarn::internal
