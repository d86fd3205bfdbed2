/*
 * Describes a surface intersection curve as sampled data: two surface handles, the crossings along
 * the curve and a limit at each end. The plain fields start zero or false and the handles null,
 * and Read then fills them from the stream.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>
#include <PRCSchema_ControlPoint.hxx>

#include <Base_Memory.hxx>

#include <cstdint>

namespace quarn::internal {

// Intersection of two surfaces, given by its crossing points.
class PRCSchema_CRV_Intersection : public PRCSchema_CRV
{
public:
  static constexpr std::uint32_t TypeCode = 21;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  bool has_transformation = false;
  PRCSchema_Handle transformation; // PRCSchema_Transformation3D, or 2D on a 2D curve
  PRCSchema_Handle parameterization;
  // One sample of the curve: a 3D position and tangent, with a 2D parameter pair for each of the
  // two surfaces.
  struct Crossing {
    PRCSchema_ControlPoint position;
    PRCSchema_ControlPoint uv_1; // x, y
    PRCSchema_ControlPoint uv_2; // x, y
    PRCSchema_ControlPoint tangent;
    double parameter = 0;
    double scale = 0;
    std::uint8_t flags = 0;
  };

  PRCSchema_Handle surface_1; // PRCSchema_PtrSurface
  PRCSchema_Handle surface_2; // PRCSchema_PtrSurface
  bool sense_1 = false;
  bool sense_2 = false;
  bool sense_cross = false;
  // Kept in stream order; a stored count of zero leaves it empty.
  Base_Vector<Crossing> crossings;
  PRCSchema_ControlPoint start_limit;
  std::uint32_t start_limit_type = 0;
  PRCSchema_ControlPoint end_limit;
  std::uint32_t end_limit_type = 0;
  double chord_error = 0;
  double angle_error = 0;
  bool parameterization_respected = false;
};

} // namespace quarn::internal
