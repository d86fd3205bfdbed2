#pragma once

#include <PRCSchema_AbstractBases.hxx>

#include <cstdint>

namespace quarn::internal {

// Body made of one wire edge; a null wire is an empty body.
class PRCSchema_TOPO_SingleWireBody : public PRCSchema_TOPO_Body
{
public:
  static constexpr std::uint32_t TypeCode = 153;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  std::uint8_t behaviour = 0;
  PRCSchema_Handle wire_edge; // PRCSchema_PtrTopology
};

} // namespace quarn::internal
