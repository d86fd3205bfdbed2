#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// Bits of a Cartesian operator's behaviour byte: each says which parts of the operator follow in the
// stream (the 2D operator uses the same bits and ignores the mirror bit).
namespace PRCSchema_TransformationBehaviour {
constexpr std::uint8_t Translate = 0x01;
constexpr std::uint8_t Rotate = 0x02;
constexpr std::uint8_t Mirror = 0x04;
constexpr std::uint8_t Scale = 0x08;
constexpr std::uint8_t NonUniformScale = 0x10;
constexpr std::uint8_t NonOrthogonal = 0x20;
constexpr std::uint8_t Homogeneous = 0x40;
} // namespace PRCSchema_TransformationBehaviour

// A 3D Cartesian operator: only the parts its behaviour byte announces are read; the others keep
// their fresh values (null vectors, zero scale).
class PRCSchema_Transformation3D : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2029;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  std::uint8_t behaviour = 0;
  double scale = 0;                   // uniform scale; 0 when absent
  PRCSchema_Handle non_uniform_scale; // PRCSchema_Vector3D
  PRCSchema_Handle origin;            // PRCSchema_Vector3D
  PRCSchema_Handle axes[3];           // X, Y, Z of the non-orthogonal form
  PRCSchema_Handle rotation_axes[2];  // X, Y of the rotate form; Z is derived from them and `mirror`
  double homogeneous[4] = {0, 0, 0, 0};
  bool mirror = false;
};

} // namespace quarn::internal
