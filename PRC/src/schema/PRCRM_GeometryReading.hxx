#pragma once
// Reading procedures shared by the topology, curve and surface classes.

#include <Base_Memory.hxx>
#include <PRCRM_BitView.hxx>
#include <PRCRM_ParserContext.hxx>
#include <PRCSchema_BaseEntity.hxx>
#include <PRCSchema_ControlPoint.hxx>

#include <cstdint>

namespace quarn::internal {

// Fewest bits a Double takes: the length of the shortest code of the frequent-double table.
constexpr std::uint64_t PRCRM_MinDoubleBits = 2;

// Items of an index range 0 … highestIndex, counted in 64 bits so that 0xFFFFFFFF does not wrap to 0.
inline std::uint64_t PRCRM_CountFromHighestIndex(std::uint32_t highestIndex)
{
  return static_cast<std::uint64_t>(highestIndex) + 1;
}

// The bits that remain, handed out to the parts of a structure whose sizes the stream announces up
// front: each part is refused unless it fits in what the earlier parts left, before anything is sized.
class PRCRM_BitBudget
{
public:
  explicit PRCRM_BitBudget(const PRCRM_BitView& view) : myView(view), myLeft(view.BitsLeft()) {}

  void Take(std::uint64_t count, std::uint64_t minBitsEach)
  {
    if (count > myLeft / minBitsEach) {
      myView.ThrowImplausibleCount(count, minBitsEach);
    }
    myLeft -= count * minBitsEach;
  }

private:
  const PRCRM_BitView& myView;
  std::uint64_t myLeft;
};

// The block that begins topology items and curve and surface contents: a Boolean, then, only when
// it is true, typed attributes, a name and an UnsignedInteger identifier.
void PRCRM_ReadBaseInformation(PRCRM_BitView& view, PRCRM_ParserContext& context, bool& base_information,
                               PRCSchema_HandleList& attributes, Base_String& name, std::uint32_t& identifier);

// `count` control points: Doubles x and y, then z only if `hasZ` and w only if `hasW`.
void PRCRM_ReadControlPoints(PRCRM_BitView& view, bool hasZ, bool hasW, PRCSchema_ControlPoint* points,
                             std::uint64_t count);

// An UnsignedInteger count, then that many points of 3 Doubles
// (2 when not `hasZ`, z staying 0).
void PRCRM_ReadPointArray(PRCRM_BitView& view, bool hasZ, Base_Vector<PRCSchema_ControlPoint>& points);

// Whether the curve content behind `base` (a PRCSchema_ContentCurve) says the curve is 3D.
bool PRCRM_CurveIs3D(const PRCSchema_Handle& base);

// The head of every curve kind but NURBS: curve content, a Boolean and (when true) the
// transformation, 3D or 2D as the content says, then the parameterization.
void PRCRM_ReadParameterizedCurve(PRCRM_BitView& view, PRCRM_ParserContext& context, PRCSchema_Handle& base,
                                  bool& has_transformation, PRCSchema_Handle& transformation,
                                  PRCSchema_Handle& parameterization);

// The head of every surface kind but plane and NURBS: surface content, a Boolean that says whether
// a 3D transformation follows, then the UV parameterization.
void PRCRM_ReadSurfaceHeader(PRCRM_BitView& view, PRCRM_ParserContext& context, PRCSchema_Handle& base,
                             bool& has_transformation, PRCSchema_Handle& transformation,
                             PRCSchema_Handle& uv_parameterization);

// Cylinder and sphere: the surface head, then the radius.
void PRCRM_ReadRadiusSurface(PRCRM_BitView& view, PRCRM_ParserContext& context, PRCSchema_Handle& base,
                             PRCSchema_Handle& transformation, PRCSchema_Handle& uv_parameterization, double& radius);

// Cone and torus: the surface head, then two Doubles (bottom radius and semi-angle, or major and
// minor radius).
void PRCRM_ReadTwoRadiiSurface(PRCRM_BitView& view, PRCRM_ParserContext& context, PRCSchema_Handle& base,
                               PRCSchema_Handle& transformation, PRCSchema_Handle& uv_parameterization, double& first,
                               double& second);

} // namespace quarn::internal
