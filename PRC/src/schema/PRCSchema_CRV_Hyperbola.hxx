#pragma once

#include <PRCSchema_AbstractBases.hxx>

#include <cstdint>

namespace quarn::internal {

// Hyperbola: the first Double is the semi image axis, the second the semi axis.
class PRCSchema_CRV_Hyperbola : public PRCSchema_CRV
{
public:
  static constexpr std::uint32_t TypeCode = 20;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  bool has_transformation = false;
  PRCSchema_Handle transformation; // PRCSchema_Transformation3D, or 2D on a 2D curve
  PRCSchema_Handle parameterization;
  double semi_image_axis = 0;
  double semi_axis = 0;
  std::uint8_t parameterization_type = 0;
};

} // namespace quarn::internal
