#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A polygonal solid or shell item: its tessellation is its whole shape.

class PRCSchema_RI_PolyBrepModel : public PRCSchema_RI_RepresentationItem
{
public:
  static constexpr std::uint32_t TypeCode = 237;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
  bool is_closed = false;
};

} // namespace quarn::internal
