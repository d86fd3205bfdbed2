#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A group of representation items, which may nest.

class PRCSchema_RI_Set : public PRCSchema_RI_RepresentationItem
{
public:
  static constexpr std::uint32_t TypeCode = 239;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
  PRCSchema_HandleList items;
};

} // namespace quarn::internal
