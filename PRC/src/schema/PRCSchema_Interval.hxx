/*
 * Holds a numeric range as two doubles that are both zero until Read replaces them from the
 * stream.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

class PRCSchema_Interval : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2024;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  double min_value = 0;
  double max_value = 0;
};

} // namespace quarn::internal
