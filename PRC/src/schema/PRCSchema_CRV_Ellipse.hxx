#pragma once

#include <PRCSchema_AbstractBases.hxx>

#include <cstdint>

namespace quarn::internal {

// Ellipse with radii along the local x and y axes.
class PRCSchema_CRV_Ellipse : public PRCSchema_CRV
{
public:
  static constexpr std::uint32_t TypeCode = 17;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  bool has_transformation = false;
  PRCSchema_Handle transformation; // PRCSchema_Transformation3D, or 2D on a 2D curve
  PRCSchema_Handle parameterization;
  double radius_x = 0;
  double radius_y = 0;
};

} // namespace quarn::internal
