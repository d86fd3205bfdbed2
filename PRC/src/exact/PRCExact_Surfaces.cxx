/*
 * Rebuilds a PRC surface entity as an Open CASCADE surface and keeps, beside it, the linear map
 * that carries PRC parameters to the new surface's own. MakeSurfaceAt picks a branch by the
 * entity's class, builds the surface in a standard frame at the origin and lets Placed move it; an
 * offset surface calls it again for its basis. The map grows in step with the surface: first the
 * stored coefficients, then the base curve's or the geometry's own scaling, last the
 * transformation. That order matters, because each step composes onto what the map already holds.
 * Failure is a null surface, and the public entry point wraps the work in an exception guard.
 */
#include <PRCExact_Surfaces.hxx>

#include <PRCExact_Blends.hxx>
#include <PRCExact_Curves.hxx>
#include <PRCExact_GeometryData.hxx>
#include <PRCExact_Guarded.hxx>

#include <PRCSchema_Domain.hxx>
#include <PRCSchema_SURF_Blend01.hxx>
#include <PRCSchema_SURF_Blend02.hxx>
#include <PRCSchema_SURF_Blend03.hxx>
#include <PRCSchema_SURF_Cone.hxx>
#include <PRCSchema_SURF_Cylinder.hxx>
#include <PRCSchema_SURF_Cylindrical.hxx>
#include <PRCSchema_SURF_Extrusion.hxx>
#include <PRCSchema_SURF_FromCurves.hxx>
#include <PRCSchema_SURF_NURBS.hxx>
#include <PRCSchema_SURF_Offset.hxx>
#include <PRCSchema_SURF_Pipe.hxx>
#include <PRCSchema_SURF_Plane.hxx>
#include <PRCSchema_SURF_Revolution.hxx>
#include <PRCSchema_SURF_Ruled.hxx>
#include <PRCSchema_SURF_Sphere.hxx>
#include <PRCSchema_SURF_Torus.hxx>
#include <PRCSchema_SURF_Transform.hxx>
#include <PRCSchema_UVParameterization.hxx>

#include <Geom_BSplineSurface.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Ax3.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <utility>

namespace quarn::internal {

namespace {

// The coefficients apply to (p, q) as stored, and `swap_uv` then exchanges the two results: on the
// files' surfaces of revolution p is the base curve's parameter, under a u coefficient of 1, and q the
// angle, under a v coefficient of 1 / radius. The map holds them per Open CASCADE parameter.
void SetUV(const PRCSchema_Handle& handle, PRCExact_UVMap& map)
{
  // A handle that is no parameterization leaves the map as it was, which for the callers here is
  // the identity. With a swap, the v coefficients land in u_a and u_b because Apply exchanges p
  // and q before scaling: at a radius of 5, q = 10 gives u = 10 / 5 = 2 radians, while p goes to
  // v.
  if (const auto* uv = PRCSchema_As<PRCSchema_UVParameterization>(handle)) {
    map.swap = uv->swap_uv;
    map.u_a = uv->swap_uv ? uv->v_coeff_a : uv->u_coeff_a;
    map.u_b = uv->swap_uv ? uv->v_coeff_b : uv->u_coeff_b;
    map.v_a = uv->swap_uv ? uv->u_coeff_a : uv->v_coeff_a;
    map.v_b = uv->swap_uv ? uv->u_coeff_b : uv->v_coeff_b;
  }
}

// Composes `map`'s parameter along a base curve (u when `alongU`) with the curve's own map from its
// PRC parameter to the Open CASCADE one.
bool ComposeCurveParameter(const PRCSchema_BaseEntity* curve, bool alongU, PRCExact_UVMap& map)
{
  // A curve whose parameter map cannot be had fails before `map` is touched.
  double a = 1, b = 0;
  if (!PRCExact_CurveParameterMap(curve, a, b)) {
    return false;
  }
  double& ma = alongU ? map.u_a : map.v_a;
  double& mb = alongU ? map.u_b : map.v_b;
  // The curve's map is applied after the one already held, so its scale also multiplies the old
  // shift: 2p + 1 followed by 3t + 4 becomes 6p + 7.
  ma *= a;
  mb = a * mb + b;
  return true;
}

// Moves `s` itself, not a copy, so the surface passed in must not be in use elsewhere. A null `s`
// comes back as null, which lets callers pass a builder's result unchecked. `map` must already
// hold the entity's own coefficients, since the transformation is folded in on top of them.
Handle(Geom_Surface) Placed(Handle(Geom_Surface) s, const PRCSchema_Handle& transformation, PRCExact_UVMap& map)
{
  gp_Trsf trsf;
  if (s.IsNull() || !PRCExact_Placement(transformation, trsf)) {
    return nullptr;
  }
  if (trsf.Form() == gp_Identity) {
    return s;
  }
  // The parameters of a placed surface may scale with it (a plane's both, a cylinder's v): map
  // two points of each axis through the transformation to fold that into the map.
  double u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  // The images of (0, 0) and (1, 1) give shift and scale for each axis. On a plane scaled by 2
  // they are (0, 0) and (2, 2), so a stored u = 3p + 1 becomes u = 6p + 2.
  s->TransformParameters(u0, v0, trsf);
  s->TransformParameters(u1, v1, trsf);
  const double su = u1 - u0, sv = v1 - v0;
  map.u_a *= su;
  map.u_b = map.u_b * su + u0;
  map.v_a *= sv;
  map.v_b = map.v_b * sv + v0;
  s->Transform(trsf);
  return s;
}

// A surface entity placed by its transformation (`depth` levels down chains of offset and swept
// surfaces), with the map from its PRC parameters to the Open CASCADE ones in `map`.
Handle(Geom_Surface) MakeSurfaceAt(const PRCSchema_BaseEntity* surface, PRCExact_UVMap& map, int depth)
{
  // Resetting here means that a map the caller has used before cannot leak into this surface. The
  // depth limit ends chains of surfaces that refer back to themselves; levels 0 to 8 are built.
  map = PRCExact_UVMap();
  if (!surface || depth > 8) {
    return nullptr;
  }
  // The elementary surfaces start in this frame, with z as main axis and x as the origin of the
  // angle; their position comes from the transformation alone.
  const gp_Ax3 frame(gp::Origin(), gp::DZ(), gp::DX());
  // A plane carries its coefficients directly instead of in a parameterization entity, and has no
  // swap.
  if (const auto* p = dynamic_cast<const PRCSchema_SURF_Plane*>(surface)) {
    map.u_a = p->u_coeff_a;
    map.u_b = p->u_coeff_b;
    map.v_a = p->v_coeff_a;
    map.v_b = p->v_coeff_b;
    return Placed(new Geom_Plane(frame), p->transformation, map);
  }
  if (const auto* c = dynamic_cast<const PRCSchema_SURF_Cylinder*>(surface)) {
    SetUV(c->uv_parameterization, map);
    // Written as a negation so that NaN, for which each comparison is false, is refused along with
    // zero and negative radii.
    if (!(c->radius > 0) || !PRCExact_Finite(c->radius)) {
      return nullptr;
    }
    return Placed(new Geom_CylindricalSurface(frame, c->radius), c->transformation, map);
  }
  if (const auto* c = dynamic_cast<const PRCSchema_SURF_Cone*>(surface)) {
    SetUV(c->uv_parameterization, map);
    const double cosine = std::cos(c->semi_angle);
    // A cosine near zero would blow up the division below, and Open CASCADE refuses a cone whose
    // half angle is zero. A bottom radius of zero is allowed: the cone then starts at its apex.
    if (!PRCExact_Finite(c->bottom_radius) || c->bottom_radius < 0 || std::abs(cosine) < 1e-9 ||
        std::abs(std::sin(c->semi_angle)) < 1e-12) {
      return nullptr;
    }
    // Open CASCADE's v runs along the generatrix, the canonical one along the axis.
    map.v_a /= cosine;
    // The shift is divided as well, because the whole height a q + b is what gets stretched: at a
    // half angle of 60 degrees, height 3 lies at v = 3 / 0.5 = 6.
    map.v_b /= cosine;
    return Placed(new Geom_ConicalSurface(frame, c->semi_angle, c->bottom_radius), c->transformation, map);
  }
  if (const auto* s = dynamic_cast<const PRCSchema_SURF_Sphere*>(surface)) {
    SetUV(s->uv_parameterization, map);
    if (!(s->radius > 0) || !PRCExact_Finite(s->radius)) {
      return nullptr;
    }
    return Placed(new Geom_SphericalSurface(frame, s->radius), s->transformation, map);
  }
  if (const auto* t = dynamic_cast<const PRCSchema_SURF_Torus*>(surface)) {
    SetUV(t->uv_parameterization, map);
    // The two radii are not compared, so a tube wider than the ring is not refused here.
    if (!(t->major_radius > 0) || !(t->minor_radius > 0) || !PRCExact_Finite(t->major_radius) ||
        !PRCExact_Finite(t->minor_radius)) {
      return nullptr;
    }
    return Placed(new Geom_ToroidalSurface(frame, t->major_radius, t->minor_radius), t->transformation, map);
  }
  if (const auto* n = dynamic_cast<const PRCSchema_SURF_NURBS*>(surface)) {
    // The outer index of the control points runs along u, the inner one along v. The first row
    // sets the width that the other rows must match.
    const std::size_t nu = n->control_points.size();
    const std::size_t nv = nu ? n->control_points[0].size() : 0;
    // 25 is the highest degree Open CASCADE's B-splines accept. A direction needs at least degree
    // + 1 poles, which also rules out an empty net.
    if (n->degree_in_u < 1 || n->degree_in_v < 1 || n->degree_in_u > 25 || n->degree_in_v > 25 ||
        nu < n->degree_in_u + 1 || nv < n->degree_in_v + 1) {
      return nullptr;
    }
    Handle(TColStd_HArray1OfReal) ku, kv;
    Handle(TColStd_HArray1OfInteger) mu, mv;
    // Open CASCADE wants distinct knots with multiplicities instead of a flat list of poles +
    // degree + 1 values: for 4 poles of degree 3, the 8 knots 0 0 0 0 1 1 1 1 become 0 and 1, each
    // with multiplicity 4.
    if (!PRCExact_FoldKnots(n->knots_u, nu + n->degree_in_u + 1, ku, mu) ||
        !PRCExact_FoldKnots(n->knots_v, nv + n->degree_in_v + 1, kv, mv)) {
      return nullptr;
    }
    TColgp_Array2OfPnt poles(1, static_cast<int>(nu), 1, static_cast<int>(nv));
    TColStd_Array2OfReal weights(1, static_cast<int>(nu), 1, static_cast<int>(nv));
    for (std::size_t i = 0; i < nu; ++i) {
      // A ragged net is refused before its row is read, as the loop below indexes up to `nv`.
      if (n->control_points[i].size() != nv) {
        return nullptr;
      }
      for (std::size_t j = 0; j < nv; ++j) {
        const auto& c = n->control_points[i][j];
        // Open CASCADE's arrays count from 1 here, hence the + 1. The coordinates go in as stored,
        // not divided by the weight.
        poles.SetValue(static_cast<int>(i) + 1, static_cast<int>(j) + 1, gp_Pnt(c.x, c.y, c.z));
        weights.SetValue(static_cast<int>(i) + 1, static_cast<int>(j) + 1, n->is_rational ? c.w : 1.0);
      }
    }
    if (n->is_rational) {
      // Neither Placed nor SetUV is applied: the poles already give the position, and the map
      // stays the identity because the parameters are the knot values themselves.
      return new Geom_BSplineSurface(poles, weights, ku->Array1(), kv->Array1(), mu->Array1(), mv->Array1(),
                                     static_cast<int>(n->degree_in_u), static_cast<int>(n->degree_in_v));
    }
    return new Geom_BSplineSurface(poles, ku->Array1(), kv->Array1(), mu->Array1(), mv->Array1(),
                                   static_cast<int>(n->degree_in_u), static_cast<int>(n->degree_in_v));
  }
  if (const auto* r = dynamic_cast<const PRCSchema_SURF_Revolution*>(surface)) {
    // The axis is z = x × y through the origin (the files' tessellations lie on this surface within
    // 1e-6 of their size; turned about x they miss by a tenth of it), and the angle turns the base
    // curve itself, as in Open CASCADE, whose other parameter is the base curve's own.
    SetUV(r->uv_parameterization, map);
    const PRCSchema_BaseEntity* curve = PRCExact_Target(r->base_curve);
    Handle(Geom_Curve) base = PRCExact_PlacedCurve(curve, depth + 1);
    const gp_XYZ x(r->x_axis.x, r->x_axis.y, r->x_axis.z);
    const gp_XYZ z = x.Crossed(gp_XYZ(r->y_axis.x, r->y_axis.y, r->y_axis.z));
    // The second test is relative to x, so it catches a zero y axis and one parallel to x whatever
    // the length of x. Without it gp_Dir would raise on a zero vector.
    if (base.IsNull() || x.Modulus() < 1e-12 || z.Modulus() < 1e-12 * x.Modulus() ||
        !ComposeCurveParameter(curve, false, map)) {
      return nullptr;
    }
    // Origin and axis are given in the entity's local frame; the transformation then moves them
    // together with the base curve.
    const gp_Pnt origin(r->origin.x, r->origin.y, r->origin.z);
    const gp_Dir zd(z);
    return Placed(new Geom_SurfaceOfRevolution(base, gp_Ax1(origin, zd)), r->transformation, map);
  }
  if (const auto* e = dynamic_cast<const PRCSchema_SURF_Extrusion*>(surface)) {
    SetUV(e->uv_parameterization, map);
    Handle(Geom_Curve) base = PRCExact_PlacedCurve(PRCExact_Target(e->base_curve), depth + 1);
    const gp_Vec sweep(e->sweep_vector.x, e->sweep_vector.y, e->sweep_vector.z);
    if (base.IsNull() || sweep.Magnitude() < 1e-12) {
      return nullptr;
    }
    // Open CASCADE sweeps along a unit direction and measures v as a length, while the PRC
    // parameter counts sweep vectors: for a vector of length 5, a parameter of 0.5 is v = 2.5.
    map.v_a *= sweep.Magnitude();
    map.v_b *= sweep.Magnitude();
    if (!ComposeCurveParameter(PRCExact_Target(e->base_curve), true, map)) {
      return nullptr;
    }
    return Placed(new Geom_SurfaceOfLinearExtrusion(base, gp_Dir(sweep)), e->transformation, map);
  }
  if (const auto* b = dynamic_cast<const PRCSchema_SURF_Blend01*>(surface)) {
    SetUV(b->uv_parameterization, map);
    // The blend's builder may return null; Placed passes that on.
    return Placed(PRCExact_Blend01Surface(*b), b->transformation, map);
  }
  if (const auto* b = dynamic_cast<const PRCSchema_SURF_Blend03*>(surface)) {
    SetUV(b->uv_parameterization, map);
    return Placed(PRCExact_Blend03Surface(*b), b->transformation, map);
  }
  if (const auto* o = dynamic_cast<const PRCSchema_SURF_Offset*>(surface)) {
    PRCExact_UVMap baseMap;
    // The basis gets a map of its own because the nested call resets the one it is given. The
    // basis comes back already placed, and the offset's own transformation is applied on top.
    Handle(Geom_Surface) basis = MakeSurfaceAt(PRCExact_Target(o->base_surface), baseMap, depth + 1);
    if (basis.IsNull()) {
      return nullptr;
    }
    SetUV(o->uv_parameterization, map);
    // The offset surface keeps its basis's parameters: the two maps compose.
    PRCExact_UVMap composed = baseMap;
    composed.swap = map.swap != baseMap.swap;
    composed.u_a = baseMap.u_a * map.u_a;
    composed.u_b = baseMap.u_a * map.u_b + baseMap.u_b;
    composed.v_a = baseMap.v_a * map.v_a;
    composed.v_b = baseMap.v_a * map.v_b + baseMap.v_b;
    map = composed;
    // Open CASCADE raises an exception for a basis that is only C0 continuous; the guard in
    // PRCExact_MakeSurface deals with it.
    return Placed(new Geom_OffsetSurface(basis, o->offset_distance), o->transformation, map);
  }
  // Kinds without a branch above, such as Blend02, pipe and ruled surfaces, end here. A new branch
  // also needs an entry in PRCExact_SurfaceKindBuilt, and one in PRCExact_SurfaceDomain if it
  // declares a domain.
  return nullptr;
}

} // namespace

void PRCExact_UVMap::Apply(double p, double q, double& u, double& v) const
{
  // The exchange comes first because the coefficients belong to the resulting u and v: with a
  // swap, u_a = 0.5, v_a = 1 and no shifts, (10, 4) gives u = 2 and v = 10.
  if (swap) {
    std::swap(p, q);
  }
  u = u_a * p + u_b;
  v = v_a * q + v_b;
}

// `map` is written even when the result is null, so it has meaning only beside a surface that was
// built.
Handle(Geom_Surface) PRCExact_MakeSurface(const PRCSchema_Handle& surface, PRCExact_UVMap& map)
{
  return PRCExact_Guarded([&]() -> Handle(Geom_Surface) { return MakeSurfaceAt(surface.get(), map, 0); });
}

// Null is tested first, since a cast of null would otherwise fall through to "unknown surface".
// Kinds that are not built are named too, so that a message can say which one was met.
const char* PRCExact_SurfaceKindName(const PRCSchema_BaseEntity* s)
{
  // clang-format off
  return !s                                                      ? "no surface"
       : dynamic_cast<const PRCSchema_SURF_Plane*>(s)            ? "plane"
       : dynamic_cast<const PRCSchema_SURF_Cylinder*>(s)         ? "cylinder"
       : dynamic_cast<const PRCSchema_SURF_Cone*>(s)             ? "cone"
       : dynamic_cast<const PRCSchema_SURF_Sphere*>(s)           ? "sphere"
       : dynamic_cast<const PRCSchema_SURF_Torus*>(s)            ? "torus"
       : dynamic_cast<const PRCSchema_SURF_NURBS*>(s)            ? "NURBS"
       : dynamic_cast<const PRCSchema_SURF_Revolution*>(s)       ? "revolution"
       : dynamic_cast<const PRCSchema_SURF_Extrusion*>(s)        ? "extrusion"
       : dynamic_cast<const PRCSchema_SURF_Offset*>(s)           ? "offset"
       : dynamic_cast<const PRCSchema_SURF_Blend01*>(s)          ? "Blend01"
       : dynamic_cast<const PRCSchema_SURF_Blend02*>(s)          ? "Blend02"
       : dynamic_cast<const PRCSchema_SURF_Blend03*>(s)          ? "Blend03"
       : dynamic_cast<const PRCSchema_SURF_Cylindrical*>(s)      ? "cylindrical"
       : dynamic_cast<const PRCSchema_SURF_Pipe*>(s)             ? "pipe"
       : dynamic_cast<const PRCSchema_SURF_Ruled*>(s)            ? "ruled"
       : dynamic_cast<const PRCSchema_SURF_FromCurves*>(s)       ? "from curves"
       : dynamic_cast<const PRCSchema_SURF_Transform*>(s)        ? "transformed"
                                                                 : "unknown surface";
  // clang-format on
}

// Must list the same classes as the branches of MakeSurfaceAt. Null gives false.
bool PRCExact_SurfaceKindBuilt(const PRCSchema_BaseEntity* s)
{
  return dynamic_cast<const PRCSchema_SURF_Plane*>(s) || dynamic_cast<const PRCSchema_SURF_Cylinder*>(s) ||
         dynamic_cast<const PRCSchema_SURF_Cone*>(s) || dynamic_cast<const PRCSchema_SURF_Sphere*>(s) ||
         dynamic_cast<const PRCSchema_SURF_Torus*>(s) || dynamic_cast<const PRCSchema_SURF_NURBS*>(s) ||
         dynamic_cast<const PRCSchema_SURF_Revolution*>(s) || dynamic_cast<const PRCSchema_SURF_Extrusion*>(s) ||
         dynamic_cast<const PRCSchema_SURF_Offset*>(s) || dynamic_cast<const PRCSchema_SURF_Blend01*>(s) ||
         dynamic_cast<const PRCSchema_SURF_Blend03*>(s);
}

// The domain is in PRC parameters, before PRCExact_UVMap is applied. The pointer is borrowed from
// the surface entity and must not outlive it. An offset surface reports its own domain, not that
// of its basis.
const PRCSchema_Domain* PRCExact_SurfaceDomain(const PRCSchema_Handle& surface)
{
  if (const auto* plane = PRCSchema_As<PRCSchema_SURF_Plane>(surface)) {
    return PRCSchema_As<PRCSchema_Domain>(plane->uv_domain);
  }
  PRCSchema_Handle uv;
  if (const auto* c = PRCSchema_As<PRCSchema_SURF_Cylinder>(surface)) {
    uv = c->uv_parameterization;
  } else if (const auto* k = PRCSchema_As<PRCSchema_SURF_Cone>(surface)) {
    uv = k->uv_parameterization;
  } else if (const auto* sp = PRCSchema_As<PRCSchema_SURF_Sphere>(surface)) {
    uv = sp->uv_parameterization;
  } else if (const auto* t = PRCSchema_As<PRCSchema_SURF_Torus>(surface)) {
    uv = t->uv_parameterization;
  } else if (const auto* r = PRCSchema_As<PRCSchema_SURF_Revolution>(surface)) {
    uv = r->uv_parameterization;
  } else if (const auto* e = PRCSchema_As<PRCSchema_SURF_Extrusion>(surface)) {
    uv = e->uv_parameterization;
  } else if (const auto* o = PRCSchema_As<PRCSchema_SURF_Offset>(surface)) {
    uv = o->uv_parameterization;
  } else if (const auto* b1 = PRCSchema_As<PRCSchema_SURF_Blend01>(surface)) {
    uv = b1->uv_parameterization;
  } else if (const auto* b3 = PRCSchema_As<PRCSchema_SURF_Blend03>(surface)) {
    uv = b3->uv_parameterization;
  }
  // Kinds not listed above, NURBS among them, leave `uv` empty and give null here.
  const auto* parameterization = PRCSchema_As<PRCSchema_UVParameterization>(uv);
  return parameterization ? PRCSchema_As<PRCSchema_Domain>(parameterization->uv_domain) : nullptr;
}

} // namespace quarn::internal
