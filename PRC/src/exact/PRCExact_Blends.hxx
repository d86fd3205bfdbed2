#pragma once
// Blend surfaces as B-spline surfaces in their own (canonical) parameters, so that the parameter-space
// curves of their faces apply as for any surface. Open CASCADE exceptions may leave these functions.

#include <Geom_BSplineSurface.hxx>

namespace quarn::internal {

class PRCSchema_SURF_Blend01;
class PRCSchema_SURF_Blend03;

// The rolling-ball blend of a Blend03 surface: its rail and centre curves are piecewise quintic (or
// cubic) Hermite curves through the stored points and derivatives over the stored parameters (u), and
// the surface at (u, v) is the point of the arc about the centre from rail 1 towards rail 2 at the
// angle v / rail_2_parameter times the rail-2 angle at u. Interpolated on a grid, exact at its nodes;
// null when the data make no such surface.
Handle(Geom_BSplineSurface) PRCExact_Blend03Surface(const PRCSchema_SURF_Blend03& blend);

// The tube of a Blend01 surface: at (u, v) the point of the circle about the centre curve at v through
// the origin curve at v, turned by u about the centre curve's tangent (the tangent curve's, when given);
// v is the centre curve's parameter. Interpolated on a grid; null when the curves make no such surface.
Handle(Geom_BSplineSurface) PRCExact_Blend01Surface(const PRCSchema_SURF_Blend01& blend);

} // namespace quarn::internal
