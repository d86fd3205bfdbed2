#pragma once
// What the curve and surface conversions read alike off PRC entities: plausible magnitudes, the
// targets of pointer entities, placements and knot vectors.

#include <PRCSchema_BaseEntity.hxx>

#include <TColStd_HArray1OfInteger.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <cstddef>

namespace quarn::internal {

// Beyond this a parameter or coordinate is not geometry but damage.
constexpr double PRCExact_MaxMagnitude = 1e12;

inline bool PRCExact_Finite(double d)
{
  return std::isfinite(d) && std::abs(d) < PRCExact_MaxMagnitude;
}

// The entity a curve, surface or topology pointer names; null for a null pointer or any other entity.
const PRCSchema_BaseEntity* PRCExact_Target(const PRCSchema_Handle& pointer);
PRCSchema_Handle PRCExact_TargetHandle(const PRCSchema_Handle& pointer);

// The placement of a curve or surface: origin, rotation axes (z = x × y, reversed by the mirror
// bit) and uniform scale. False for what an elementary surface cannot take (shear, non-uniform
// scale, homogeneous terms) or for degenerate axes.
bool PRCExact_Placement(const PRCSchema_Handle& transformation, gp_Trsf& trsf);

// A full knot vector of `expected` values folded into distinct knots and multiplicities; false when
// it is not one.
bool PRCExact_FoldKnots(const Base_Vector<double>& full, std::size_t expected, Handle(TColStd_HArray1OfReal) & knots,
                        Handle(TColStd_HArray1OfInteger) & mults);

} // namespace quarn::internal
