#pragma once

#include <PRCSchema_AbstractBases.hxx>

#include <cstdint>

namespace quarn::internal {

// Pipe of a radius swept along a center curve.
class PRCSchema_SURF_Pipe : public PRCSchema_SURF
{
public:
  static constexpr std::uint32_t TypeCode = 85;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  bool has_transformation = false;
  PRCSchema_Handle transformation;
  PRCSchema_Handle uv_parameterization;
  PRCSchema_Handle center_curve; // PRCSchema_PtrCurve
  PRCSchema_Handle origin_curve; // PRCSchema_PtrCurve
  double radius = 0;
};

} // namespace quarn::internal
