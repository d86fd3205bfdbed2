#pragma once

#include <Base_Memory.hxx>
#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// Common block of every curve; is_3d decides whether NURBS control points carry z.
class PRCSchema_ContentCurve : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2038;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  bool base_information = false;
  PRCSchema_HandleList attributes;
  Base_String name;
  std::uint32_t identifier = 0;
  std::uint32_t extend_info = 0;
  bool is_3d = false;
};

} // namespace quarn::internal
