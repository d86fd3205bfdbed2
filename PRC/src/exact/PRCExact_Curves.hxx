#pragma once
// PRC curves as Open CASCADE curves, in the file's length unit: 3D curves trimmed to PRC parameter
// intervals, and parameter-space curves mapped into the parameters of their Open CASCADE surface.
// Open CASCADE exceptions never leave these functions.

#include <PRCSchema_BaseEntity.hxx>

#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>

namespace quarn::internal {

struct PRCExact_UVMap;

// A 3D PRC curve trimmed to the PRC parameter interval [t0, t1], with increasing parameters from the
// end at t0 to the end at t1; null for kinds with no counterpart.
Handle(Geom_Curve) PRCExact_MakeCurve(const PRCSchema_Handle& curve, double t0, double t1, double& first, double& last);

// The PRC parameter interval a curve runs over when no trim says otherwise; false when unknown.
bool PRCExact_CurveInterval(const PRCSchema_Handle& curve, double& t0, double& t1);

// A 2D PRC curve given in PRC surface parameters, mapped into the Open CASCADE parameters by `map`.
Handle(Geom2d_Curve) PRCExact_MakePCurve(const PRCSchema_Handle& curve, const PRCExact_UVMap& map);

// A curve entity in its own parameters, placed by its transformation: the base curve of a swept
// surface or of an offset curve, `depth` levels down such chains (null beyond 8). May throw.
Handle(Geom_Curve) PRCExact_PlacedCurve(const PRCSchema_BaseEntity* curve, int depth);

// The affine map from a curve's PRC parameter to the parameter of PRCExact_PlacedCurve's curve (the
// curve's own coefficients, placed); false when it has none.
bool PRCExact_CurveParameterMap(const PRCSchema_BaseEntity* curve, double& a, double& b);

// Whether [first, last] is a range an edge can have on `curve`: finite, in order, within a bounded
// curve's own range and at most one period of a periodic one. A hostile range (a circle trimmed to a
// billion turns) would otherwise make the mesher discretise every turn.
bool PRCExact_PlausibleRange(const Handle(Geom_Curve) & curve, double first, double last);

} // namespace quarn::internal
