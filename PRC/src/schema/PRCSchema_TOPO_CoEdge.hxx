#pragma once

#include <PRCSchema_AbstractBases.hxx>
#include <PRCSchema_SharedTopology.hxx>

namespace quarn::internal {

// Use of an edge by a loop, with its curve in the face's parameter space.
class PRCSchema_TOPO_CoEdge : public PRCSchema_TOPO, public PRCSchema_SharedTopology
{
public:
  static constexpr std::uint32_t TypeCode = 147;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  PRCSchema_Handle edge;
  PRCSchema_Handle uv_curve;
  std::uint8_t orientation_with_loop = 0;
  std::uint8_t orientation_uv_with_loop = 0;
  std::uint32_t extra_index = 0; // kept as read; it has no meaning for the reader
};

} // namespace quarn::internal
