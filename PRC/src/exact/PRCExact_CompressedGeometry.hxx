#pragma once
// The curves and surfaces of compressed B-rep bodies as Open CASCADE geometry, in body units times
// `scale`: circles and Hermite curves between their end points, NURBS surfaces and the analytic
// surfaces of faces, from the values the body stores. They may throw Open CASCADE exceptions.

#include <PRCRM_CompressedBrep.hxx>

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <gp_Circ.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

#include <optional>

namespace quarn::internal {

inline gp_Pnt PRCExact_CompressedPnt(const PRCRM_CompressedPoint& p, double scale)
{
  return gp_Pnt(p.x * scale, p.y * scale, p.z * scale);
}

// The direction of `v`; nothing for a null or non-finite vector.
std::optional<gp_Dir> PRCExact_Direction(const gp_XYZ& v);
std::optional<gp_Dir> PRCExact_Direction(const PRCRM_CompressedPoint& p);

// The normal of a plane face, stored as its x and y and the sign of its z.
std::optional<gp_Dir> PRCExact_CompressedPlaneNormal(const PRCRM_CompressedFace& face);

// The arc of a particular circle that is not full, through its stored middle point; null when the
// three points make none.
Handle(Geom_TrimmedCurve)
    PRCExact_CompressedArc(const PRCRM_CompressedCurve& c, const gp_Pnt& start, const gp_Pnt& end, double scale);

// The circle of any other circle curve from `start` to `end`: its centre and, for a particular
// circle, its normal are stored; otherwise the normal follows from the ends (reversed past half a
// turn), or is `hint` (the face's) when the ends and the centre are in one line. Nothing when
// neither gives one.
std::optional<gp_Circ> PRCExact_CompressedCircle(const PRCRM_CompressedCurve& c, const gp_Pnt& start, const gp_Pnt& end,
                                                 bool closed, const gp_Dir* hint, double scale);

// The Hermite curve from `start` to `end` through its inner points (body units times `scale`); null
// when too few distinct points remain.
Handle(Geom_BSplineCurve)
    PRCExact_CompressedHermite(const PRCRM_CompressedCurve& c, const gp_Pnt& start, const gp_Pnt& end, double scale);

// A stored NURBS surface; null when its degrees, knots or weights cannot make one.
Handle(Geom_BSplineSurface) PRCExact_CompressedNurbs(const PRCRM_CompressedNurbs& s, double scale);

// The surface of an analytic plane, cylinder, cone, sphere or torus face; `onSurface` is a vertex of
// its loops (for a cone, one away from the apex; a torus needs none). `hint` takes the face's normal
// or axis, for circles whose plane their ends leave open. Null when the values make no surface.
Handle(Geom_Surface)
    PRCExact_CompressedAnalyticSurface(const PRCRM_CompressedFace& face, const std::optional<gp_Pnt>& onSurface,
                                       double scale, std::optional<gp_Dir>& hint);

// The iso curve of the surface's parameter rectangle that holds both points, with their parameters
// on it in `a` and `b`; null when no side of the rectangle holds both.
Handle(Geom_Curve) PRCExact_IsoBoundaryCurve(const Handle(Geom_BSplineSurface) & surface, const gp_Pnt& p,
                                             const gp_Pnt& q, double tolerance, double& a, double& b);

} // namespace quarn::internal
