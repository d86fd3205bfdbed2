/*
 * Holds one attribute as a key and a tagged value.
 */
#pragma once

#include <Base_Memory.hxx>
#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

class PRCSchema_AttributeKeyValue : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2045;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle key;
  // Tells which field below Read fills: 1 integer, 2 double, 3 unsigned, 4 string, 5 both time
  // fields; the others keep their defaults.
  std::uint32_t value_type = 0;
  std::int32_t integer_value = 0;
  double double_value = 0;
  std::uint32_t unsigned_value = 0;
  Base_String string_value;
  std::int32_t time_value = 0;
  std::uint32_t time_extra = 0;
};

} // namespace quarn::internal
