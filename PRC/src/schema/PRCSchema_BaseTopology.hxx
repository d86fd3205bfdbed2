#pragma once

#include <Base_Memory.hxx>
#include <PRCSchema_AbstractBases.hxx>
#include <PRCSchema_SharedTopology.hxx>

namespace quarn::internal {

// Common block of every topology item: optional attributes, name and identifier.
class PRCSchema_BaseTopology : public PRCSchema_BaseEntity, public PRCSchema_SharedTopology
{
public:
  static constexpr std::uint32_t TypeCode = 2033;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  bool base_information = false;
  PRCSchema_HandleList attributes;
  Base_String name;
  std::uint32_t identifier = 0;
};

} // namespace quarn::internal
