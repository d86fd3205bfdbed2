/*
 * Declares a blend surface that holds its bounding surfaces and curves through pointer entities
 * rather than directly; members ending in 0 and 1 belong to its two sides.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>

#include <cstdint>

namespace quarn::internal {

// Blend between two bounding surfaces along a center curve.
class PRCSchema_SURF_Blend02 : public PRCSchema_SURF
{
public:
  static constexpr std::uint32_t TypeCode = 78;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  bool has_transformation = false;
  PRCSchema_Handle transformation;
  PRCSchema_Handle uv_parameterization;
  PRCSchema_Handle bound_surface_0; // PRCSchema_PtrSurface
  PRCSchema_Handle bound_curve_0;   // PRCSchema_PtrCurve
  PRCSchema_Handle bound_surface_1;
  PRCSchema_Handle bound_curve_1;
  // A PRCSchema_PtrCurve; the curve proper is its target, which stays null if the stream gives
  // type code 0.
  PRCSchema_Handle center_curve;
  bool center_curve_sense = false;
  bool bound_surface_0_sense = false;
  bool bound_surface_1_sense = false;
  double radius_0 = 0;
  double radius_1 = 0;
  // A PRCSchema_PtrSurface, as is the next one; both are read after the radii.
  PRCSchema_Handle cliff_surface_0;
  PRCSchema_Handle cliff_surface_1;
  // The byte as read; Read does not interpret it.
  std::uint8_t parameterization_type = 0;
};

} // namespace quarn::internal
