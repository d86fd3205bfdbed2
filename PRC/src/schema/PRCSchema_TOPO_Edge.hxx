#pragma once

#include <PRCSchema_AbstractBases.hxx>
#include <PRCSchema_SharedTopology.hxx>

namespace quarn::internal {

// Edge of a B-rep: a 3D curve, optionally trimmed, between two vertices.
class PRCSchema_TOPO_Edge : public PRCSchema_TOPO, public PRCSchema_SharedTopology
{
public:
  static constexpr std::uint32_t TypeCode = 146;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  PRCSchema_Handle curve_3d;
  PRCSchema_Handle curve_trim_interval;
  bool has_curve_trim_interval = false;
  PRCSchema_Handle vertex_start;
  PRCSchema_Handle vertex_end;
  bool have_tolerance = false;
  double tolerance = 0;
};

} // namespace quarn::internal
