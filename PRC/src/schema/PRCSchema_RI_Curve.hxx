#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A curve item: an exact curve named by context and body numbers.

class PRCSchema_RI_Curve : public PRCSchema_RI_RepresentationItem
{
public:
  static constexpr std::uint32_t TypeCode = 233;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
  bool has_brep_data = false;
  // The numbers as read (1-based); `body` is linked from them after the parse.
  std::uint32_t context_id = 0;
  std::uint32_t body_id = 0;
  PRCSchema_Handle body;
};

} // namespace quarn::internal
