#pragma once

#include <PRCSchema_AbstractBases.hxx>
#include <PRCSchema_SharedTopology.hxx>

namespace quarn::internal {

// Vertex of a B-rep: one point with an optional tolerance.
class PRCSchema_TOPO_UniqueVertex : public PRCSchema_TOPO, public PRCSchema_SharedTopology
{
public:
  static constexpr std::uint32_t TypeCode = 144;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  PRCSchema_Handle point;
  bool have_tolerance = false;
  double tolerance = 0;
};

} // namespace quarn::internal
