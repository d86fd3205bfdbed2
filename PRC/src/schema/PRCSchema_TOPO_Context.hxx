#pragma once

#include <PRCSchema_AbstractBases.hxx>
#include <PRCSchema_SharedTopology.hxx>

namespace quarn::internal {

// Topological context: tolerances, scale and the B-rep bodies that representation items name by number.
class PRCSchema_TOPO_Context : public PRCSchema_BaseEntity, public PRCSchema_SharedTopology
{
public:
  static constexpr std::uint32_t TypeCode = 141;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);
  // Everything before the bodies; restarts the numbering of stored entities.
  void ReadHead(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  std::uint8_t behaviour = 0;
  double granularity = 0;
  double tolerance = 0;
  bool have_smallest_face_thickness = false;
  double smallest_thickness = 0;
  bool have_scale = false;
  double scale = 0;
  PRCSchema_HandleList bodies;
};

} // namespace quarn::internal
