#pragma once

#include <PRCRM_CompressedBrep.hxx>
#include <PRCSchema_AbstractBases.hxx>
#include <PRCSchema_SharedTopology.hxx>

namespace quarn::internal {

// Compressed single wire body: one curve with its ends as points.
class PRCSchema_TOPO_SingleWireBodyCompress : public PRCSchema_TOPO_Body, public PRCSchema_SharedTopology
{
public:
  static constexpr std::uint32_t TypeCode = 155;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  std::uint8_t behaviour = 0;
  double tolerance = 0;
  bool flag = false;
  // `body.curves[curve]` is the wire; a composite curve's parts come before it.
  PRCRM_CompressedBrep body;
  std::int32_t curve = -1;
};

} // namespace quarn::internal
