#pragma once

#include <PRCSchema_AbstractBases.hxx>

#include <cstdint>

namespace quarn::internal {

// Parabola of a focal length.
class PRCSchema_CRV_Parabola : public PRCSchema_CRV
{
public:
  static constexpr std::uint32_t TypeCode = 24;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  bool has_transformation = false;
  PRCSchema_Handle transformation; // PRCSchema_Transformation3D, or 2D on a 2D curve
  PRCSchema_Handle parameterization;
  double focal_length = 0;
  std::uint8_t parameterization_type = 0;
};

} // namespace quarn::internal
