#pragma once

#include <Base_Memory.hxx>
#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A dash pattern: dash and gap lengths from a phase.
class PRCSchema_GRAPH_LinePattern : public PRCSchema_GRAPH
{
public:
  static constexpr std::uint32_t TypeCode = 721;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
  Base_Vector<double> lengths;
  double phase = 0;
  bool is_real_length = false;
};

} // namespace quarn::internal
