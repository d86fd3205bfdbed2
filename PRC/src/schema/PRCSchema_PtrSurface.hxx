#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// Surface of a face, read in place; a stored number is kept but not looked up.
class PRCSchema_PtrSurface : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2042;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  bool is_already_stored = false;
  std::uint32_t stored_number = 0;
  PRCSchema_Handle target;
};

} // namespace quarn::internal
