#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A polyline item: its wire tessellation is its whole shape.

class PRCSchema_RI_PolyWire : public PRCSchema_RI_RepresentationItem
{
public:
  static constexpr std::uint32_t TypeCode = 238;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
};

} // namespace quarn::internal
