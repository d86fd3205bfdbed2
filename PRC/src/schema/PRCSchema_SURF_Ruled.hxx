/*
 * Describes a ruled surface wholly through its two boundary curves, held by handle; beyond the
 * common header members it has no numbers of its own.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>

#include <cstdint>

namespace quarn::internal {

// Ruled surface between two curves.
class PRCSchema_SURF_Ruled : public PRCSchema_SURF
{
public:
  static constexpr std::uint32_t TypeCode = 87;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  bool has_transformation = false;
  PRCSchema_Handle transformation;
  PRCSchema_Handle uv_parameterization;
  // The order of the two curves is that of the stream.
  PRCSchema_Handle first_curve;  // PRCSchema_PtrCurve
  PRCSchema_Handle second_curve; // PRCSchema_PtrCurve
};

} // namespace quarn::internal
