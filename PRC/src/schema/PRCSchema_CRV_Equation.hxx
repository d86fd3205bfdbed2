#pragma once

#include <PRCSchema_AbstractBases.hxx>

#include <cstdint>

namespace quarn::internal {

// Curve whose coordinates are math functions of the parameter.
class PRCSchema_CRV_Equation : public PRCSchema_CRV
{
public:
  static constexpr std::uint32_t TypeCode = 18;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  bool has_transformation = false;
  PRCSchema_Handle transformation; // PRCSchema_Transformation3D, or 2D on a 2D curve
  PRCSchema_Handle parameterization;
  PRCSchema_Handle interval;
  PRCSchema_Handle x_function;
  PRCSchema_Handle y_function;
  PRCSchema_Handle z_function; // only on a 3D curve
};

} // namespace quarn::internal
