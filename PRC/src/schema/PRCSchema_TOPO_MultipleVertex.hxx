#pragma once

#include <PRCSchema_AbstractBases.hxx>
#include <PRCSchema_ControlPoint.hxx>
#include <PRCSchema_SharedTopology.hxx>

#include <Base_Memory.hxx>

#include <cstdint>

namespace quarn::internal {

// Vertex given by several points (the ends of edges that do not quite meet).
class PRCSchema_TOPO_MultipleVertex : public PRCSchema_TOPO, public PRCSchema_SharedTopology
{
public:
  static constexpr std::uint32_t TypeCode = 143;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  Base_Vector<PRCSchema_ControlPoint> points; // x, y, z
};

} // namespace quarn::internal
