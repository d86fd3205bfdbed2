#pragma once

#include <PRCSchema_AbstractBases.hxx>

#include <cstdint>

namespace quarn::internal {

// Surface at a constant distance from a base surface.
class PRCSchema_SURF_Offset : public PRCSchema_SURF
{
public:
  static constexpr std::uint32_t TypeCode = 84;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  bool has_transformation = false;
  PRCSchema_Handle transformation;
  PRCSchema_Handle uv_parameterization;
  PRCSchema_Handle base_surface; // PRCSchema_PtrSurface
  double offset_distance = 0;
};

} // namespace quarn::internal
