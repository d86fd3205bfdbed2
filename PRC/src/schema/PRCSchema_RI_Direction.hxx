#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A direction item: a vector, optionally with an origin.

class PRCSchema_RI_Direction : public PRCSchema_RI_RepresentationItem
{
public:
  static constexpr std::uint32_t TypeCode = 234;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
  bool has_origin = false;
  PRCSchema_Handle origin; // null without origin
  PRCSchema_Handle direction;
};

} // namespace quarn::internal
