#pragma once

#include <PRCSchema_AbstractBases.hxx>

#include <Base_Memory.hxx>

#include <cstdint>

namespace quarn::internal {

// Chain of sub-curves, each run with or against its own sense.
class PRCSchema_CRV_Composite : public PRCSchema_CRV
{
public:
  static constexpr std::uint32_t TypeCode = 15;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  bool has_transformation = false;
  PRCSchema_Handle transformation; // PRCSchema_Transformation3D, or 2D on a 2D curve
  PRCSchema_Handle parameterization;
  PRCSchema_HandleList curves; // PRCSchema_PtrCurve
  Base_Vector<bool> senses;    // one per curve: true runs along the sub-curve
  bool is_closed = false;
};

} // namespace quarn::internal
