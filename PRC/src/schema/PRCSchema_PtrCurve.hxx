#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// Curve of an edge or co-edge, read in place; curves are never shared by number.
class PRCSchema_PtrCurve : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2041;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  bool is_already_stored = false;
  std::uint32_t stored_number = 0;
  PRCSchema_Handle target;
};

} // namespace quarn::internal
