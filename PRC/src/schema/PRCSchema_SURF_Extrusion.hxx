/*
 * Describes a surface swept from a base curve: the sweep vector is held by value, while the curve,
 * the transformation and the parameterization are separate entities reached through handles.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>
#include <PRCSchema_ControlPoint.hxx>

#include <cstdint>

namespace quarn::internal {

// Base curve swept along a vector.
class PRCSchema_SURF_Extrusion : public PRCSchema_SURF
{
public:
  static constexpr std::uint32_t TypeCode = 90;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  // The four members from here to `uv_parameterization` recur, in this order, in the other
  // surfaces with a transformation flag.
  PRCSchema_Handle base;
  bool has_transformation = false;
  PRCSchema_Handle transformation;
  PRCSchema_Handle uv_parameterization;
  PRCSchema_ControlPoint sweep_vector;
  PRCSchema_Handle base_curve; // PRCSchema_PtrCurve
};

} // namespace quarn::internal
