#pragma once

#include <PRCSchema_AbstractBases.hxx>
#include <PRCSchema_SharedTopology.hxx>

namespace quarn::internal {

// Reference to a topology entity: read in place and numbered, or an earlier one named by its number.
class PRCSchema_PtrTopology : public PRCSchema_BaseEntity, public PRCSchema_SharedTopology
{
public:
  static constexpr std::uint32_t TypeCode = 2043;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  bool is_already_stored = false;
  std::uint32_t stored_number = 0;
  PRCSchema_Handle target;
};

} // namespace quarn::internal
