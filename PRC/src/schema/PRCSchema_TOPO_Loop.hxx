/*
 * Holds a loop's orientation relative to the surface and its co-edges.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>
#include <PRCSchema_SharedTopology.hxx>

namespace quarn::internal {

// Closed chain of co-edges bounding a face.
class PRCSchema_TOPO_Loop : public PRCSchema_TOPO, public PRCSchema_SharedTopology
{
public:
  static constexpr std::uint32_t TypeCode = 148;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  std::uint8_t orientation_with_surface = 0;
  // Entries are read as PRCSchema_PtrTopology, not directly as PRCSchema_TOPO_CoEdge.
  PRCSchema_HandleList coedges;
};

} // namespace quarn::internal
