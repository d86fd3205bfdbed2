#pragma once

#include <PRCSchema_AbstractBases.hxx>
#include <PRCSchema_SharedTopology.hxx>

namespace quarn::internal {

// B-rep body: its connexes and, when behaviour & 3 is non-zero, a bounding box.
class PRCSchema_TOPO_BrepData : public PRCSchema_TOPO_Body, public PRCSchema_SharedTopology
{
public:
  static constexpr std::uint32_t TypeCode = 154;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  std::uint8_t behaviour = 0;
  PRCSchema_HandleList connexes;
  PRCSchema_Handle bounding_box;
};

} // namespace quarn::internal
