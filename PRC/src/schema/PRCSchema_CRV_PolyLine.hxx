#pragma once

#include <PRCSchema_AbstractBases.hxx>
#include <PRCSchema_ControlPoint.hxx>

#include <Base_Memory.hxx>

#include <cstdint>

namespace quarn::internal {

// Polyline through points; z stays 0 on a 2D polyline.
class PRCSchema_CRV_PolyLine : public PRCSchema_CRV
{
public:
  static constexpr std::uint32_t TypeCode = 25;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  bool has_transformation = false;
  PRCSchema_Handle transformation; // PRCSchema_Transformation3D, or 2D on a 2D curve
  PRCSchema_Handle parameterization;
  Base_Vector<PRCSchema_ControlPoint> points;
};

} // namespace quarn::internal
