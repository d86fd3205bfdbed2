#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A fill of dots at a given pitch.
class PRCSchema_GRAPH_DottingPattern : public PRCSchema_GRAPH_FillPattern
{
public:
  static constexpr std::uint32_t TypeCode = 723;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
  std::uint32_t next_pattern_number = 0;
  double pitch = 0;
  bool zigzag = false;
  std::int32_t color_number = 0; // kept as read
};

} // namespace quarn::internal
