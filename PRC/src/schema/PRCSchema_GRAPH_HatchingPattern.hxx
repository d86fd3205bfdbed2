#pragma once

#include <Base_Memory.hxx>
#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A fill of hatching lines.
class PRCSchema_GRAPH_HatchingPattern : public PRCSchema_GRAPH_FillPattern
{
public:
  static constexpr std::uint32_t TypeCode = 724;
  // Five Doubles of at least 2 bits and an Integer of at least 1.
  static constexpr std::uint64_t MinLineBits = 11;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  // Five Doubles and one Integer, in stream order.
  struct Line {
    double values[5] = {0, 0, 0, 0, 0};
    std::int32_t number = 0;
  };

  PRCSchema_Handle content;
  std::uint32_t next_pattern_number = 0;
  std::uint32_t line_count = 0;
  Base_Vector<Line> lines;
};

} // namespace quarn::internal
