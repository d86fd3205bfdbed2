#pragma once

#include <PRCSchema_AbstractBases.hxx>

#include <cstdint>

namespace quarn::internal {

// Base curve mapped by a 3D math function.
class PRCSchema_CRV_Transform : public PRCSchema_CRV
{
public:
  static constexpr std::uint32_t TypeCode = 26;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  bool has_transformation = false;
  PRCSchema_Handle transformation; // PRCSchema_Transformation3D, or 2D on a 2D curve
  PRCSchema_Handle parameterization;
  PRCSchema_Handle base_curve; // PRCSchema_PtrCurve
  PRCSchema_Handle mathematic_transformation;
};

} // namespace quarn::internal
