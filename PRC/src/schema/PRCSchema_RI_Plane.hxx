#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A plane item: an exact plane named by context and body numbers.

class PRCSchema_RI_Plane : public PRCSchema_RI_RepresentationItem
{
public:
  static constexpr std::uint32_t TypeCode = 235;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
  bool has_brep_data = false;
  // Stored as read; no link is made from them.
  std::uint32_t context_id = 0;
  std::uint32_t body_id = 0;
};

} // namespace quarn::internal
