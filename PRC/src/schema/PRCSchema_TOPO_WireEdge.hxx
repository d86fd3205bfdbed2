#pragma once

#include <PRCSchema_AbstractBases.hxx>
#include <PRCSchema_SharedTopology.hxx>

#include <cstdint>

namespace quarn::internal {

// Edge of a wire body: a 3D curve and an optional trim interval.
class PRCSchema_TOPO_WireEdge : public PRCSchema_TOPO, public PRCSchema_SharedTopology
{
public:
  static constexpr std::uint32_t TypeCode = 145;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  PRCSchema_Handle curve_3d; // PRCSchema_PtrCurve
  bool has_curve_trim_interval = false;
  PRCSchema_Handle curve_trim_interval;
};

} // namespace quarn::internal
