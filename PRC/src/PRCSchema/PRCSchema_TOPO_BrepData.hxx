/*
 * Declares the body with type code 154; its Read goes through the bit view in stream order, and
 * Accept leads visitors to its connexes.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

class QUARN_EXPORT PRCSchema_TOPO_BrepData : public PRCSchema_TOPO_Body
{
public:
  static constexpr std::uint32_t TypeCode = 154;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);
};

} // namespace quarn::internal
