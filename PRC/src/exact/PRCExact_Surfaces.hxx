#pragma once
// PRC surfaces as Open CASCADE surfaces, in the file's length unit, with the map from PRC surface
// parameters to the Open CASCADE ones. Open CASCADE exceptions never leave these functions.

#include <PRCSchema_BaseEntity.hxx>

#include <Geom_Surface.hxx>

namespace quarn::internal {

class PRCSchema_Domain;

// PRC surface parameters (p, q) to the parameters of the Open CASCADE surface: exchanged first
// when `swap`, then u = u_a p + u_b and v = v_a q + v_b.
struct PRCExact_UVMap {
  bool swap = false;
  double u_a = 1;
  double u_b = 0;
  double v_a = 1;
  double v_b = 0;

  void Apply(double p, double q, double& u, double& v) const;
};

// The surface of a PRC surface entity, placed by its transformation, with the map of its parameters;
// null for kinds with no Open CASCADE counterpart (blend surfaces among them) or unusable data.
Handle(Geom_Surface) PRCExact_MakeSurface(const PRCSchema_Handle& surface, PRCExact_UVMap& map);

// The surface's kind for messages ("Blend03", "NURBS"); "no surface" for null.
const char* PRCExact_SurfaceKindName(const PRCSchema_BaseEntity* surface);
// Whether PRCExact_MakeSurface builds surfaces of this kind (from usable values).
bool PRCExact_SurfaceKindBuilt(const PRCSchema_BaseEntity* surface);

// The parameter domain a surface declares (in PRC parameters), or null.
const PRCSchema_Domain* PRCExact_SurfaceDomain(const PRCSchema_Handle& surface);

} // namespace quarn::internal
