#pragma once

#include <PRCSchema_Transformation3D.hxx>

namespace quarn::internal {

// A 2D Cartesian operator (texture transformations); same behaviour bits as the 3D one, no mirror.
class PRCSchema_Transformation2D : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2028;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  std::uint8_t behaviour = 0;
  double scale = 0;
  PRCSchema_Handle non_uniform_scale; // PRCSchema_Vector2D
  PRCSchema_Handle origin;            // PRCSchema_Vector2D
  PRCSchema_Handle axes[2];           // X, Y of the non-orthogonal form
  PRCSchema_Handle rotation_axis;     // X of the rotate form
  double homogeneous[3] = {0, 0, 0};
};

} // namespace quarn::internal
