#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// The point block shared by tessellations.

class PRCSchema_ContentBaseTessData : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2040;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  bool is_calculated = false;
  // x, y, z of each point in turn.
  Base_Vector<double> coordinates;
};

} // namespace quarn::internal
