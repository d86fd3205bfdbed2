#pragma once

#include <PRCSchema_AbstractBases.hxx>
#include <PRCSchema_SharedTopology.hxx>

namespace quarn::internal {

// Connected region of a body, made of shells.
class PRCSchema_TOPO_Connex : public PRCSchema_TOPO, public PRCSchema_SharedTopology
{
public:
  static constexpr std::uint32_t TypeCode = 151;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  PRCSchema_HandleList shells;
};

} // namespace quarn::internal
