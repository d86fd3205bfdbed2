/*
 * Declares the graphics entity with type code 721, which Read takes from a bit view and Accept
 * hands to visitors.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

class QUARN_EXPORT PRCSchema_GRAPH_LinePattern : public PRCSchema_GRAPH
{
public:
  static constexpr std::uint32_t TypeCode = 721;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);
};

} // namespace quarn::internal
