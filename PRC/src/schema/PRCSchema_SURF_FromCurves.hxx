/*
 * Describes a surface by an origin point held by value and two curves held by handle, next to the
 * same header members that the ruled and offset surfaces carry.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>
#include <PRCSchema_ControlPoint.hxx>

#include <cstdint>

namespace quarn::internal {

// Surface spanned by two curves from an origin.
class PRCSchema_SURF_FromCurves : public PRCSchema_SURF
{
public:
  static constexpr std::uint32_t TypeCode = 91;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  bool has_transformation = false;
  PRCSchema_Handle transformation;
  PRCSchema_Handle uv_parameterization;
  PRCSchema_ControlPoint origin;
  // The curves have separate, named slots, so which one is first and which second is kept.
  PRCSchema_Handle first_curve;  // PRCSchema_PtrCurve
  PRCSchema_Handle second_curve; // PRCSchema_PtrCurve
};

} // namespace quarn::internal
