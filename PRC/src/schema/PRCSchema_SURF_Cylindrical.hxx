/*
 * Declares a surface built on another one, which it holds through a pointer entity beside the
 * common surface header fields and a tolerance.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>

#include <cstdint>

namespace quarn::internal {

// Surface defined over a base surface (cylindrical construction).
class PRCSchema_SURF_Cylindrical : public PRCSchema_SURF
{
public:
  static constexpr std::uint32_t TypeCode = 83;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  bool has_transformation = false;
  PRCSchema_Handle transformation;
  PRCSchema_Handle uv_parameterization;
  // The surface proper is the target of this pointer entity.
  PRCSchema_Handle base_surface; // PRCSchema_PtrSurface
  double tolerance = 0;
};

} // namespace quarn::internal
