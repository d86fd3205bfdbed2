#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A coordinate system item; files also keep their reference coordinate systems as these.

class PRCSchema_RI_CoordinateSystem : public PRCSchema_RI_RepresentationItem
{
public:
  static constexpr std::uint32_t TypeCode = 240;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
  PRCSchema_Handle axis_set; // a transformation, read as a typed entity
};

} // namespace quarn::internal
