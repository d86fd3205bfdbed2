#include <PRCExact_ShapeBuilder.hxx>

#include <PRCExact_CompressedBrepBuilder.hxx>
#include <PRCSchema_TOPO_BrepDataCompress.hxx>
#include <PRCSchema_TOPO_SingleWireBodyCompress.hxx>

#include <PRCSchema_CRV_Circle.hxx>
#include <PRCSchema_CRV_Ellipse.hxx>
#include <PRCSchema_CRV_Line.hxx>
#include <PRCSchema_CRV_NURBS.hxx>
#include <PRCSchema_CRV_Offset.hxx>
#include <PRCSchema_CRV_PolyLine.hxx>
#include <PRCSchema_ContentCurve.hxx>
#include <PRCSchema_Domain.hxx>
#include <PRCSchema_Interval.hxx>
#include <PRCSchema_Parameterization.hxx>
#include <PRCSchema_PtrCurve.hxx>
#include <PRCSchema_PtrSurface.hxx>
#include <PRCSchema_PtrTopology.hxx>
#include <PRCSchema_SURF_Cone.hxx>
#include <PRCSchema_SURF_Cylinder.hxx>
#include <PRCSchema_SURF_Extrusion.hxx>
#include <PRCSchema_SURF_NURBS.hxx>
#include <PRCSchema_SURF_Offset.hxx>
#include <PRCSchema_SURF_Plane.hxx>
#include <PRCSchema_SURF_Revolution.hxx>
#include <PRCSchema_SURF_Sphere.hxx>
#include <PRCSchema_SURF_Torus.hxx>
#include <PRCSchema_TOPO_BrepData.hxx>
#include <PRCSchema_TOPO_CoEdge.hxx>
#include <PRCSchema_TOPO_Connex.hxx>
#include <PRCSchema_TOPO_Edge.hxx>
#include <PRCSchema_TOPO_Face.hxx>
#include <PRCSchema_TOPO_Loop.hxx>
#include <PRCSchema_TOPO_MultipleVertex.hxx>
#include <PRCSchema_TOPO_Shell.hxx>
#include <PRCSchema_TOPO_SingleWireBody.hxx>
#include <PRCSchema_TOPO_UniqueVertex.hxx>
#include <PRCSchema_TOPO_WireEdge.hxx>
#include <PRCSchema_Transformation2D.hxx>
#include <PRCSchema_Transformation3D.hxx>
#include <PRCSchema_UVParameterization.hxx>
#include <PRCSchema_Vector2D.hxx>
#include <PRCSchema_Vector3D.hxx>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2dConvert.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_Shape.hxx>
#include <ShapeFix_Solid.hxx>
#include <ShapeFix_Wire.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Trsf.hxx>
#include <gp_Trsf2d.hxx>

#include <algorithm>
#include <cmath>
#include <exception>

namespace quarn::internal {

namespace {

constexpr double Pi = 3.14159265358979323846;
// Beyond this a parameter or coordinate is not geometry but damage.
constexpr double MaxMagnitude = 1e12;

bool Finite(double d)
{
  return std::isfinite(d) && std::abs(d) < MaxMagnitude;
}

const PRCSchema_BaseEntity* Target(const PRCSchema_Handle& pointer)
{
  if (const auto* c = PRCSchema_As<PRCSchema_PtrCurve>(pointer)) {
    return c->target.get();
  }
  if (const auto* s = PRCSchema_As<PRCSchema_PtrSurface>(pointer)) {
    return s->target.get();
  }
  if (const auto* t = PRCSchema_As<PRCSchema_PtrTopology>(pointer)) {
    return t->target.get();
  }
  return nullptr;
}

PRCSchema_Handle TargetHandle(const PRCSchema_Handle& pointer)
{
  return PRCSchema_Handle(const_cast<PRCSchema_BaseEntity*>(Target(pointer)));
}

gp_XYZ XYZ(const PRCSchema_Handle& handle, const gp_XYZ& otherwise)
{
  const auto* v = PRCSchema_As<PRCSchema_Vector3D>(handle);
  return v ? gp_XYZ(v->x, v->y, v->z) : otherwise;
}

// The placement of a curve or surface: origin, rotation axes (z = x × y, reversed by the mirror
// bit) and uniform scale. False for what an elementary surface cannot take (shear, non-uniform
// scale, homogeneous terms) or for degenerate axes.
bool Placement(const PRCSchema_Handle& handle, gp_Trsf& trsf)
{
  trsf = gp_Trsf();
  const auto* op = PRCSchema_As<PRCSchema_Transformation3D>(handle);
  if (!op) {
    return true;
  }
  namespace B = PRCSchema_TransformationBehaviour;
  if ((op->behaviour & (B::NonUniformScale | B::NonOrthogonal | B::Homogeneous)) != 0) {
    return false;
  }
  const gp_XYZ origin = (op->behaviour & B::Translate) ? XYZ(op->origin, gp_XYZ()) : gp_XYZ();
  gp_XYZ x(1, 0, 0), y(0, 1, 0);
  if (op->behaviour & B::Rotate) {
    x = XYZ(op->rotation_axes[0], x);
    y = XYZ(op->rotation_axes[1], y);
  }
  if (x.Modulus() < 1e-12 || y.Modulus() < 1e-12) {
    return false;
  }
  x.Normalize();
  y.Normalize();
  gp_XYZ z = x.Crossed(y);
  if (z.Modulus() < 1e-9) {
    return false;
  }
  z.Normalize();
  y = z.Crossed(x);
  if (op->mirror) {
    z.Reverse();
  }
  const double s = (op->behaviour & B::Scale) && op->scale != 0 ? op->scale : 1.0;
  if (!Finite(s) || !Finite(origin.X()) || !Finite(origin.Y()) || !Finite(origin.Z())) {
    return false;
  }
  trsf.SetValues(s * x.X(), s * y.X(), s * z.X(), origin.X(), s * x.Y(), s * y.Y(), s * z.Y(), origin.Y(), s * x.Z(),
                 s * y.Z(), s * z.Z(), origin.Z());
  return true;
}

[[maybe_unused]] bool Placement2D(const PRCSchema_Handle& handle, gp_Trsf2d& trsf)
{
  trsf = gp_Trsf2d();
  const auto* op = PRCSchema_As<PRCSchema_Transformation2D>(handle);
  if (!op) {
    return true;
  }
  namespace B = PRCSchema_TransformationBehaviour;
  if ((op->behaviour & (B::NonUniformScale | B::NonOrthogonal | B::Homogeneous)) != 0) {
    return false;
  }
  double ox = 0, oy = 0, xx = 1, xy = 0;
  if (const auto* o = PRCSchema_As<PRCSchema_Vector2D>(op->origin); o && (op->behaviour & B::Translate)) {
    ox = o->x;
    oy = o->y;
  }
  if (const auto* r = PRCSchema_As<PRCSchema_Vector2D>(op->rotation_axis); r && (op->behaviour & B::Rotate)) {
    xx = r->x;
    xy = r->y;
  }
  const double n = std::hypot(xx, xy);
  if (n < 1e-12) {
    return false;
  }
  const double s = (op->behaviour & B::Scale) && op->scale != 0 ? op->scale : 1.0;
  trsf.SetValues(s * xx / n, -s * xy / n, ox, s * xy / n, s * xx / n, oy);
  return true;
}

// A full knot vector folded into distinct knots and multiplicities; false when it is not one.
bool FoldKnots(const Base_Vector<double>& full, std::size_t expected, Handle(TColStd_HArray1OfReal) & knots,
               Handle(TColStd_HArray1OfInteger) & mults)
{
  if (full.size() != expected || full.empty()) {
    return false;
  }
  std::vector<double> k;
  std::vector<int> m;
  for (std::size_t i = 0; i < full.size(); ++i) {
    if (!Finite(full[i])) {
      return false;
    }
    if (i > 0 && full[i] < full[i - 1]) {
      return false;
    }
    if (!k.empty() && full[i] - k.back() <= Epsilon(std::abs(k.back())) * 4) {
      ++m.back();
    } else {
      k.push_back(full[i]);
      m.push_back(1);
    }
  }
  if (k.size() < 2) {
    return false;
  }
  knots = new TColStd_HArray1OfReal(1, static_cast<int>(k.size()));
  mults = new TColStd_HArray1OfInteger(1, static_cast<int>(k.size()));
  for (std::size_t i = 0; i < k.size(); ++i) {
    knots->SetValue(static_cast<int>(i) + 1, k[i]);
    mults->SetValue(static_cast<int>(i) + 1, m[i]);
  }
  return true;
}

// Whether [first, last] is a range an edge can have on `curve`: finite, in order, within a bounded
// curve's own range and at most one period of a periodic one. A hostile range (a circle trimmed to a
// billion turns) would otherwise make the mesher discretise every turn.
bool PlausibleRange(const Handle(Geom_Curve) & curve, double first, double last)
{
  if (!std::isfinite(first) || !std::isfinite(last) || last < first) {
    return false;
  }
  const double span = last - first;
  if (curve->IsPeriodic()) {
    const double period = curve->Period();
    return span <= period * (1 + 1e-9) + 1e-9;
  }
  const double lower = curve->FirstParameter();
  const double upper = curve->LastParameter();
  const double slack = 1e-9 * std::max(1.0, std::abs(upper - lower));
  return (Precision::IsInfinite(lower) || first >= lower - slack) &&
         (Precision::IsInfinite(upper) || last <= upper + slack);
}

// A NURBS curve as the Open CASCADE B-spline `Curve` with poles `Poles` (3D or 2D), `point` taking a
// control point to the pole; null when its degree, poles or knots cannot make one.
template <class Curve, class Poles, class Point> Handle(Curve) MakeNurbs(const PRCSchema_CRV_NURBS& n, Point point)
{
  const std::size_t poles = n.control_points.size();
  if (n.degree < 1 || n.degree > 25 || poles < n.degree + 1) {
    return nullptr;
  }
  Handle(TColStd_HArray1OfReal) knots;
  Handle(TColStd_HArray1OfInteger) mults;
  if (!FoldKnots(n.knots, poles + n.degree + 1, knots, mults)) {
    return nullptr;
  }
  Poles p(1, static_cast<int>(poles));
  TColStd_Array1OfReal w(1, static_cast<int>(poles));
  for (std::size_t i = 0; i < poles; ++i) {
    const auto& c = n.control_points[i];
    p.SetValue(static_cast<int>(i) + 1, point(c));
    w.SetValue(static_cast<int>(i) + 1, n.is_rational ? c.w : 1.0);
  }
  if (n.is_rational) {
    return new Curve(p, w, knots->Array1(), mults->Array1(), static_cast<int>(n.degree));
  }
  return new Curve(p, knots->Array1(), mults->Array1(), static_cast<int>(n.degree));
}

Handle(Geom_Curve) MakeNurbs3D(const PRCSchema_CRV_NURBS& n)
{
  return MakeNurbs<Geom_BSplineCurve, TColgp_Array1OfPnt>(n, [](const auto& c) { return gp_Pnt(c.x, c.y, c.z); });
}

Handle(Geom2d_BSplineCurve) MakeNurbs2D(const PRCSchema_CRV_NURBS& n)
{
  return MakeNurbs<Geom2d_BSplineCurve, TColgp_Array1OfPnt2d>(n, [](const auto& c) { return gp_Pnt2d(c.x, c.y); });
}

const PRCSchema_Parameterization* CurveParameterization(const PRCSchema_BaseEntity* curve)
{
  PRCSchema_Handle p;
  if (const auto* c = dynamic_cast<const PRCSchema_CRV_Circle*>(curve)) {
    p = c->parameterization;
  } else if (const auto* l = dynamic_cast<const PRCSchema_CRV_Line*>(curve)) {
    p = l->parameterization;
  } else if (const auto* e = dynamic_cast<const PRCSchema_CRV_Ellipse*>(curve)) {
    p = e->parameterization;
  } else if (const auto* pl = dynamic_cast<const PRCSchema_CRV_PolyLine*>(curve)) {
    p = pl->parameterization;
  } else if (const auto* o = dynamic_cast<const PRCSchema_CRV_Offset*>(curve)) {
    p = o->parameterization;
  }
  return PRCSchema_As<PRCSchema_Parameterization>(p);
}

// A curve in its canonical parameter s (before the PRC map s = a t + b), in its own frame.
Handle(Geom_Curve) CanonicalCurve(const PRCSchema_BaseEntity* curve, PRCSchema_Handle& transformation, int depth);

Handle(Geom_Curve) PlacedCurve(const PRCSchema_BaseEntity* curve, int depth)
{
  PRCSchema_Handle transformation;
  Handle(Geom_Curve) c = CanonicalCurve(curve, transformation, depth);
  if (c.IsNull()) {
    return c;
  }
  gp_Trsf trsf;
  if (!Placement(transformation, trsf)) {
    return nullptr;
  }
  if (trsf.Form() != gp_Identity) {
    c->Transform(trsf);
  }
  return c;
}

Handle(Geom_Curve) CanonicalCurve(const PRCSchema_BaseEntity* curve, PRCSchema_Handle& transformation, int depth)
{
  if (!curve || depth > 8) {
    return nullptr;
  }
  const gp_Ax2 frame(gp::Origin(), gp::DZ(), gp::DX());
  if (const auto* c = dynamic_cast<const PRCSchema_CRV_Circle*>(curve)) {
    transformation = c->transformation;
    if (!(c->radius > 0) || !Finite(c->radius)) {
      return nullptr;
    }
    return new Geom_Circle(frame, c->radius);
  }
  if (const auto* l = dynamic_cast<const PRCSchema_CRV_Line*>(curve)) {
    transformation = l->transformation;
    return new Geom_Line(gp::Origin(), gp::DX());
  }
  if (const auto* e = dynamic_cast<const PRCSchema_CRV_Ellipse*>(curve)) {
    transformation = e->transformation;
    if (!(e->radius_x > 0) || !(e->radius_y > 0) || !Finite(e->radius_x) || !Finite(e->radius_y)) {
      return nullptr;
    }
    if (e->radius_x >= e->radius_y) {
      return new Geom_Ellipse(frame, e->radius_x, e->radius_y);
    }
    // Major axis along the local y: the Open CASCADE parameter is s − π/2 (see ParameterShift).
    return new Geom_Ellipse(gp_Ax2(gp::Origin(), gp::DZ(), gp::DY()), e->radius_y, e->radius_x);
  }
  if (const auto* n = dynamic_cast<const PRCSchema_CRV_NURBS*>(curve)) {
    return MakeNurbs3D(*n);
  }
  if (const auto* p = dynamic_cast<const PRCSchema_CRV_PolyLine*>(curve)) {
    transformation = p->transformation;
    // Degree 1 through the points, parameter i at point i (the PRC parameter of a polyline is unknown).
    const std::size_t count = p->points.size();
    if (count < 2) {
      return nullptr;
    }
    TColgp_Array1OfPnt poles(1, static_cast<int>(count));
    TColStd_Array1OfReal knots(1, static_cast<int>(count));
    TColStd_Array1OfInteger mults(1, static_cast<int>(count));
    for (std::size_t i = 0; i < count; ++i) {
      const auto& c = p->points[i];
      poles.SetValue(static_cast<int>(i) + 1, gp_Pnt(c.x, c.y, c.z));
      knots.SetValue(static_cast<int>(i) + 1, static_cast<double>(i));
      mults.SetValue(static_cast<int>(i) + 1, i == 0 || i + 1 == count ? 2 : 1);
    }
    return new Geom_BSplineCurve(poles, knots, mults, 1);
  }
  if (const auto* o = dynamic_cast<const PRCSchema_CRV_Offset*>(curve)) {
    transformation = o->transformation;
    Handle(Geom_Curve) basis = PlacedCurve(Target(o->base_curve), depth + 1);
    const gp_Vec normal(o->offset_plane_normal.x, o->offset_plane_normal.y, o->offset_plane_normal.z);
    if (basis.IsNull() || normal.Magnitude() < 1e-12) {
      return nullptr;
    }
    return new Geom_OffsetCurve(basis, o->offset_distance, gp_Dir(normal));
  }
  return nullptr;
}

// Open CASCADE parameter of canonical parameter s, before placement.
double ParameterShift(const PRCSchema_BaseEntity* curve)
{
  if (const auto* e = dynamic_cast<const PRCSchema_CRV_Ellipse*>(curve); e && e->radius_x < e->radius_y) {
    return -Pi / 2;
  }
  return 0;
}

// A canonical elementary surface in its own frame, with the map from canonical (u, v) to its
// parameters folded into `map`.
Handle(Geom_Surface) MakeSurfaceAt(const PRCSchema_BaseEntity* surface, PRCExact_UVMap& map, int depth);

void SetUV(const PRCSchema_Handle& handle, PRCExact_UVMap& map)
{
  if (const auto* uv = PRCSchema_As<PRCSchema_UVParameterization>(handle)) {
    map.swap = uv->swap_uv;
    map.u_a = uv->u_coeff_a;
    map.u_b = uv->u_coeff_b;
    map.v_a = uv->v_coeff_a;
    map.v_b = uv->v_coeff_b;
  }
}

Handle(Geom_Surface) Placed(Handle(Geom_Surface) s, const PRCSchema_Handle& transformation, PRCExact_UVMap& map)
{
  gp_Trsf trsf;
  if (s.IsNull() || !Placement(transformation, trsf)) {
    return nullptr;
  }
  if (trsf.Form() == gp_Identity) {
    return s;
  }
  // The parameters of a placed surface may scale with it (a plane's both, a cylinder's v): map
  // two points of each axis through the transformation to fold that into the map.
  double u0 = 0, v0 = 0, u1 = 1, v1 = 1;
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

Handle(Geom_Surface) MakeSurfaceAt(const PRCSchema_BaseEntity* surface, PRCExact_UVMap& map, int depth)
{
  map = PRCExact_UVMap();
  if (!surface || depth > 8) {
    return nullptr;
  }
  const gp_Ax3 frame(gp::Origin(), gp::DZ(), gp::DX());
  if (const auto* p = dynamic_cast<const PRCSchema_SURF_Plane*>(surface)) {
    map.u_a = p->u_coeff_a;
    map.u_b = p->u_coeff_b;
    map.v_a = p->v_coeff_a;
    map.v_b = p->v_coeff_b;
    return Placed(new Geom_Plane(frame), p->transformation, map);
  }
  if (const auto* c = dynamic_cast<const PRCSchema_SURF_Cylinder*>(surface)) {
    SetUV(c->uv_parameterization, map);
    if (!(c->radius > 0) || !Finite(c->radius)) {
      return nullptr;
    }
    return Placed(new Geom_CylindricalSurface(frame, c->radius), c->transformation, map);
  }
  if (const auto* c = dynamic_cast<const PRCSchema_SURF_Cone*>(surface)) {
    SetUV(c->uv_parameterization, map);
    const double cosine = std::cos(c->semi_angle);
    if (!Finite(c->bottom_radius) || c->bottom_radius < 0 || std::abs(cosine) < 1e-9 ||
        std::abs(std::sin(c->semi_angle)) < 1e-12) {
      return nullptr;
    }
    // Open CASCADE's v runs along the generatrix, the canonical one along the axis.
    map.v_a /= cosine;
    map.v_b /= cosine;
    return Placed(new Geom_ConicalSurface(frame, c->semi_angle, c->bottom_radius), c->transformation, map);
  }
  if (const auto* s = dynamic_cast<const PRCSchema_SURF_Sphere*>(surface)) {
    SetUV(s->uv_parameterization, map);
    if (!(s->radius > 0) || !Finite(s->radius)) {
      return nullptr;
    }
    return Placed(new Geom_SphericalSurface(frame, s->radius), s->transformation, map);
  }
  if (const auto* t = dynamic_cast<const PRCSchema_SURF_Torus*>(surface)) {
    SetUV(t->uv_parameterization, map);
    if (!(t->major_radius > 0) || !(t->minor_radius > 0) || !Finite(t->major_radius) || !Finite(t->minor_radius)) {
      return nullptr;
    }
    return Placed(new Geom_ToroidalSurface(frame, t->major_radius, t->minor_radius), t->transformation, map);
  }
  if (const auto* n = dynamic_cast<const PRCSchema_SURF_NURBS*>(surface)) {
    const std::size_t nu = n->control_points.size();
    const std::size_t nv = nu ? n->control_points[0].size() : 0;
    if (n->degree_in_u < 1 || n->degree_in_v < 1 || n->degree_in_u > 25 || n->degree_in_v > 25 ||
        nu < n->degree_in_u + 1 || nv < n->degree_in_v + 1) {
      return nullptr;
    }
    Handle(TColStd_HArray1OfReal) ku, kv;
    Handle(TColStd_HArray1OfInteger) mu, mv;
    if (!FoldKnots(n->knots_u, nu + n->degree_in_u + 1, ku, mu) ||
        !FoldKnots(n->knots_v, nv + n->degree_in_v + 1, kv, mv)) {
      return nullptr;
    }
    TColgp_Array2OfPnt poles(1, static_cast<int>(nu), 1, static_cast<int>(nv));
    TColStd_Array2OfReal weights(1, static_cast<int>(nu), 1, static_cast<int>(nv));
    for (std::size_t i = 0; i < nu; ++i) {
      if (n->control_points[i].size() != nv) {
        return nullptr;
      }
      for (std::size_t j = 0; j < nv; ++j) {
        const auto& c = n->control_points[i][j];
        poles.SetValue(static_cast<int>(i) + 1, static_cast<int>(j) + 1, gp_Pnt(c.x, c.y, c.z));
        weights.SetValue(static_cast<int>(i) + 1, static_cast<int>(j) + 1, n->is_rational ? c.w : 1.0);
      }
    }
    if (n->is_rational) {
      return new Geom_BSplineSurface(poles, weights, ku->Array1(), kv->Array1(), mu->Array1(), mv->Array1(),
                                     static_cast<int>(n->degree_in_u), static_cast<int>(n->degree_in_v));
    }
    return new Geom_BSplineSurface(poles, ku->Array1(), kv->Array1(), mu->Array1(), mv->Array1(),
                                   static_cast<int>(n->degree_in_u), static_cast<int>(n->degree_in_v));
  }
  if (const auto* r = dynamic_cast<const PRCSchema_SURF_Revolution*>(surface)) {
    SetUV(r->uv_parameterization, map);
    Handle(Geom_Curve) base = PlacedCurve(Target(r->base_curve), depth + 1);
    const gp_Vec axis(r->x_axis.x, r->x_axis.y, r->x_axis.z);
    if (base.IsNull() || axis.Magnitude() < 1e-12) {
      return nullptr;
    }
    const gp_Ax1 ax(gp_Pnt(r->origin.x, r->origin.y, r->origin.z), gp_Dir(axis));
    return Placed(new Geom_SurfaceOfRevolution(base, ax), r->transformation, map);
  }
  if (const auto* e = dynamic_cast<const PRCSchema_SURF_Extrusion*>(surface)) {
    SetUV(e->uv_parameterization, map);
    Handle(Geom_Curve) base = PlacedCurve(Target(e->base_curve), depth + 1);
    const gp_Vec sweep(e->sweep_vector.x, e->sweep_vector.y, e->sweep_vector.z);
    if (base.IsNull() || sweep.Magnitude() < 1e-12) {
      return nullptr;
    }
    map.v_a *= sweep.Magnitude();
    map.v_b *= sweep.Magnitude();
    return Placed(new Geom_SurfaceOfLinearExtrusion(base, gp_Dir(sweep)), e->transformation, map);
  }
  if (const auto* o = dynamic_cast<const PRCSchema_SURF_Offset*>(surface)) {
    PRCExact_UVMap baseMap;
    Handle(Geom_Surface) basis = MakeSurfaceAt(Target(o->base_surface), baseMap, depth + 1);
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
    return Placed(new Geom_OffsetSurface(basis, o->offset_distance), o->transformation, map);
  }
  return nullptr;
}

// The parameter domain a surface declares (in PRC parameters), or null.
const PRCSchema_Domain* SurfaceDomain(const PRCSchema_Handle& surface)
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
  }
  const auto* parameterization = PRCSchema_As<PRCSchema_UVParameterization>(uv);
  return parameterization ? PRCSchema_As<PRCSchema_Domain>(parameterization->uv_domain) : nullptr;
}

// An edge with neither a 3D curve nor a parameter-space curve whose two ends are one vertex: a point.
bool IsPointEdge(const PRCSchema_BaseEntity& entity, const PRCSchema_Handle& pcurve)
{
  const auto* e = dynamic_cast<const PRCSchema_TOPO_Edge*>(&entity);
  if (!e || Target(e->curve_3d) || Target(pcurve)) {
    return false;
  }
  const PRCSchema_BaseEntity* start = Target(e->vertex_start);
  return start == Target(e->vertex_end) || !start || !Target(e->vertex_end);
}

template <class F> auto Guarded(F&& f) -> decltype(f())
{
  try {
    return f();
  } catch (const Standard_Failure&) {
  } catch (const std::exception&) {
  }
  return decltype(f())();
}

} // namespace

void PRCExact_UVMap::Apply(double p, double q, double& u, double& v) const
{
  if (swap) {
    std::swap(p, q);
  }
  u = u_a * p + u_b;
  v = v_a * q + v_b;
}

Handle(Geom_Surface) PRCExact_MakeSurface(const PRCSchema_Handle& surface, PRCExact_UVMap& map)
{
  return Guarded([&]() -> Handle(Geom_Surface) { return MakeSurfaceAt(surface.get(), map, 0); });
}

bool PRCExact_CurveInterval(const PRCSchema_Handle& curve, double& t0, double& t1)
{
  if (const auto* n = PRCSchema_As<PRCSchema_CRV_NURBS>(curve)) {
    if (n->knots.size() < 2 * (static_cast<std::size_t>(n->degree) + 1)) {
      return false;
    }
    t0 = n->knots[n->degree];
    t1 = n->knots[n->knots.size() - 1 - n->degree];
    return true;
  }
  if (const auto* pl = PRCSchema_As<PRCSchema_CRV_PolyLine>(curve)) {
    if (pl->points.size() < 2) {
      return false;
    }
    t0 = 0;
    t1 = static_cast<double>(pl->points.size() - 1);
    return true;
  }
  if (const auto* p = CurveParameterization(curve.get())) {
    if (const auto* i = PRCSchema_As<PRCSchema_Interval>(p->interval)) {
      t0 = i->min_value;
      t1 = i->max_value;
      return true;
    }
  }
  return false;
}

Handle(Geom_Curve) PRCExact_MakeCurve(const PRCSchema_Handle& curve, double t0, double t1, double& first, double& last)
{
  return Guarded([&]() -> Handle(Geom_Curve) {
    if (!Finite(t0) || !Finite(t1)) {
      return nullptr;
    }
    PRCSchema_Handle transformation;
    Handle(Geom_Curve) c = CanonicalCurve(curve.get(), transformation, 0);
    if (c.IsNull()) {
      return c;
    }
    double a = 1, b = 0;
    if (const auto* p = CurveParameterization(curve.get())) {
      a = p->coeff_a;
      b = p->coeff_b;
    }
    if (a == 0 || !Finite(a) || !Finite(b)) {
      return nullptr;
    }
    const double shift = ParameterShift(curve.get());
    double s0 = a * t0 + b + shift, s1 = a * t1 + b + shift;
    // The edge runs from t0 to t1; a decreasing canonical parameter is the reversed curve's increasing one.
    if (s0 > s1) {
      s0 = c->ReversedParameter(s0);
      s1 = c->ReversedParameter(s1);
      c = c->Reversed();
    }
    gp_Trsf trsf;
    if (!Placement(transformation, trsf)) {
      return nullptr;
    }
    if (trsf.Form() != gp_Identity) {
      s0 = c->TransformedParameter(s0, trsf);
      s1 = c->TransformedParameter(s1, trsf);
      c->Transform(trsf);
    }
    if (!(s1 > s0)) {
      return nullptr;
    }
    first = s0;
    last = s1;
    return c;
  });
}

Handle(Geom2d_Curve) PRCExact_MakePCurve(const PRCSchema_Handle& curve, const PRCExact_UVMap& map)
{
  return Guarded([&]() -> Handle(Geom2d_Curve) {
    Handle(Geom2d_BSplineCurve) c;
    gp_Trsf2d own;
    if (const auto* n = PRCSchema_As<PRCSchema_CRV_NURBS>(curve)) {
      c = MakeNurbs2D(*n);
    } else {
      // Lines, circles and other 2D kinds: evaluated in 3D on the plane z = 0, then made a B-spline.
      double t0 = 0, t1 = 0, first = 0, last = 0;
      if (!PRCExact_CurveInterval(curve, t0, t1)) {
        return nullptr;
      }
      Handle(Geom_Curve) c3 = PRCExact_MakeCurve(curve, t0, t1, first, last);
      if (c3.IsNull()) {
        return nullptr;
      }
      Handle(Geom_BSplineCurve) b = GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(c3, first, last));
      TColgp_Array1OfPnt2d poles(1, b->NbPoles());
      for (int i = 1; i <= b->NbPoles(); ++i) {
        poles.SetValue(i, gp_Pnt2d(b->Pole(i).X(), b->Pole(i).Y()));
      }
      TColStd_Array1OfReal knots(1, b->NbKnots());
      TColStd_Array1OfInteger mults(1, b->NbKnots());
      b->Knots(knots);
      b->Multiplicities(mults);
      TColStd_Array1OfReal weights(1, b->NbPoles());
      b->Weights(weights);
      c = new Geom2d_BSplineCurve(poles, weights, knots, mults, b->Degree(), b->IsPeriodic());
    }
    if (c.IsNull()) {
      return nullptr;
    }
    // The map is affine per axis, so mapping the poles maps the curve exactly.
    for (int i = 1; i <= c->NbPoles(); ++i) {
      gp_Pnt2d p = c->Pole(i);
      double u = 0, v = 0;
      map.Apply(p.X(), p.Y(), u, v);
      c->SetPole(i, gp_Pnt2d(u, v));
    }
    return c;
  });
}

TopoDS_Face PRCExact_MakeFace(const Handle(Geom_Surface) & surface, const std::vector<TopoDS_Wire>& wires,
                              const PRCExact_UVBounds& bounds, TopAbs_Orientation orientation, double tolerance)
{
  return Guarded([&]() -> TopoDS_Face {
    if (surface.IsNull()) {
      return TopoDS_Face();
    }
    TopoDS_Face face;
    if (wires.empty()) {
      double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
      if (bounds.set) {
        u0 = bounds.u_min;
        u1 = bounds.u_max;
        v0 = bounds.v_min;
        v1 = bounds.v_max;
      } else {
        surface->Bounds(u0, u1, v0, v1);
      }
      if (!Finite(u0) || !Finite(u1) || !Finite(v0) || !Finite(v1) || !(u1 > u0) || !(v1 > v0)) {
        return TopoDS_Face();
      }
      BRepBuilderAPI_MakeFace make(surface, u0, u1, v0, v1, tolerance);
      if (!make.IsDone()) {
        return TopoDS_Face();
      }
      face = make.Face();
    } else {
      BRep_Builder builder;
      builder.MakeFace(face, surface, tolerance);
      for (const TopoDS_Wire& w : wires) {
        builder.Add(face, w);
      }
      // 3D curves for edges that have only a parameter-space curve.
      BRepLib::BuildCurves3d(face, tolerance);
      ShapeFix_Face fix(face);
      fix.SetPrecision(tolerance);
      fix.SetMaxTolerance(std::max(tolerance * 1000, 1e-3));
      fix.FixOrientationMode() = 1;
      fix.FixMissingSeamMode() = 1;
      // Crashes in Open CASCADE 7.6 on cones whose apex loop is left out; the other repairs cover it.
      fix.FixPeriodicDegeneratedMode() = 0;
      // Its search for self-intersecting loops recurses without bound on hostile parameter-space curves
      // (seconds per face); the file's own loops do not intersect themselves.
      fix.FixWireTool()->FixSelfIntersectionMode() = 0;
      fix.Perform();
      face = fix.Face();
      if (face.IsNull()) {
        return TopoDS_Face();
      }
    }
    face.Orientation(orientation);
    return face;
  });
}

PRCExact_ShapeBuilder::PRCExact_ShapeBuilder(double tolerance, double scale)
    : myTolerance(Finite(tolerance) && tolerance > 0 ? std::max(tolerance, Precision::Confusion()) : 1e-6),
      myScale(Finite(scale) && scale > 0 ? scale : 1)
{
}

TopoDS_Shape PRCExact_ShapeBuilder::Build(const PRCSchema_Handle& body)
{
  // Compressed bodies are built at their final scale: their tolerances are small in body units.
  if (const auto* compressed = PRCSchema_As<PRCSchema_TOPO_BrepDataCompress>(body)) {
    return Guarded([&]() -> TopoDS_Shape {
      PRCExact_CompressedBuildCounts counts;
      TopoDS_Shape shape = PRCExact_BuildCompressedBrep(compressed->body, myScale, counts);
      myCounts.faces += counts.Built();
      myCounts.skipped_faces += counts.Skipped();
      PRCExact_LogCompressedBuild(counts);
      return shape;
    });
  }
  if (const auto* wire = PRCSchema_As<PRCSchema_TOPO_SingleWireBodyCompress>(body)) {
    return Guarded([&]() -> TopoDS_Shape { return PRCExact_BuildCompressedWire(wire->body, wire->curve, myScale); });
  }
  myVertices.clear();
  myEdges.clear();
  TopoDS_Shape shape = Guarded([&]() -> TopoDS_Shape {
    if (!body) {
      return TopoDS_Shape();
    }
    if (dynamic_cast<const PRCSchema_TOPO_BrepData*>(body.get())) {
      return BuildBrep(*body);
    }
    if (dynamic_cast<const PRCSchema_TOPO_SingleWireBody*>(body.get())) {
      return BuildWireBody(*body);
    }
    return TopoDS_Shape();
  });
  if (!shape.IsNull() && myScale != 1) {
    shape = Guarded([&]() -> TopoDS_Shape {
      gp_Trsf scale;
      scale.SetScaleFactor(myScale);
      return BRepBuilderAPI_Transform(shape, scale, true).Shape();
    });
  }
  myVertices.clear();
  myEdges.clear();
  return shape;
}

TopoDS_Vertex PRCExact_ShapeBuilder::Vertex(const PRCSchema_Handle& pointer)
{
  const PRCSchema_BaseEntity* entity = Target(pointer);
  if (!entity) {
    return TopoDS_Vertex();
  }
  if (const auto it = myVertices.find(entity); it != myVertices.end()) {
    return it->second;
  }
  gp_XYZ point;
  double tolerance = myTolerance;
  if (const auto* u = dynamic_cast<const PRCSchema_TOPO_UniqueVertex*>(entity)) {
    const auto* p = PRCSchema_As<PRCSchema_Vector3D>(u->point);
    if (!p) {
      return TopoDS_Vertex();
    }
    point.SetCoord(p->x, p->y, p->z);
    if (u->have_tolerance && Finite(u->tolerance) && u->tolerance > 0) {
      tolerance = std::max(tolerance, u->tolerance);
    }
  } else if (const auto* m = dynamic_cast<const PRCSchema_TOPO_MultipleVertex*>(entity)) {
    // The mean of its points, with the tolerance raised to cover them all.
    if (m->points.empty()) {
      return TopoDS_Vertex();
    }
    for (const auto& p : m->points) {
      point += gp_XYZ(p.x, p.y, p.z);
    }
    point /= static_cast<double>(m->points.size());
    for (const auto& p : m->points) {
      tolerance = std::max(tolerance, (gp_XYZ(p.x, p.y, p.z) - point).Modulus() * 1.01);
    }
  } else {
    return TopoDS_Vertex();
  }
  if (!Finite(point.X()) || !Finite(point.Y()) || !Finite(point.Z())) {
    return TopoDS_Vertex();
  }
  TopoDS_Vertex v;
  BRep_Builder().MakeVertex(v, gp_Pnt(point), tolerance);
  myVertices.emplace(entity, v);
  return v;
}

TopoDS_Edge PRCExact_ShapeBuilder::Edge(const PRCSchema_BaseEntity& entity, const Handle(Geom_Surface) & surface,
                                        const PRCExact_UVMap& map, const PRCSchema_Handle& pcurve)
{
  if (const auto it = myEdges.find(&entity); it != myEdges.end()) {
    return it->second;
  }
  const auto* e = dynamic_cast<const PRCSchema_TOPO_Edge*>(&entity);
  if (!e) {
    return TopoDS_Edge();
  }
  const double tolerance =
      e->have_tolerance && Finite(e->tolerance) && e->tolerance > myTolerance ? e->tolerance : myTolerance;
  BRep_Builder builder;
  TopoDS_Edge edge;
  double first = 0, last = 0;
  const PRCSchema_Handle curve = TargetHandle(e->curve_3d);
  Handle(Geom_Curve) c3;
  if (curve) {
    double t0 = 0, t1 = 0;
    const auto* trim = PRCSchema_As<PRCSchema_Interval>(e->curve_trim_interval);
    if (e->has_curve_trim_interval && trim) {
      t0 = trim->min_value;
      t1 = trim->max_value;
      c3 = PRCExact_MakeCurve(curve, t0, t1, first, last);
    } else if (PRCExact_CurveInterval(curve, t0, t1)) {
      c3 = PRCExact_MakeCurve(curve, t0, t1, first, last);
    }
  }
  if (!c3.IsNull() && !PlausibleRange(c3, first, last)) {
    c3.Nullify(); // the co-edge's parameter-space curve may still give the edge
  }
  if (!c3.IsNull()) {
    builder.MakeEdge(edge, c3, tolerance);
  } else {
    // No usable 3D curve: the edge lives on the co-edge's parameter-space curve until its 3D curve
    // is built from it.
    Handle(Geom2d_Curve) c2 = PRCExact_MakePCurve(TargetHandle(pcurve), map);
    if (c2.IsNull() || surface.IsNull()) {
      return TopoDS_Edge();
    }
    first = c2->FirstParameter();
    last = c2->LastParameter();
    builder.MakeEdge(edge);
    builder.UpdateEdge(edge, c2, surface, TopLoc_Location(), tolerance);
    builder.Range(edge, surface, TopLoc_Location(), first, last);
    builder.Range(edge, first, last, true);
    builder.Degenerated(edge, false);
    if (!BRepLib::BuildCurve3d(edge, tolerance)) {
      return TopoDS_Edge();
    }
  }
  builder.Range(edge, first, last);
  TopoDS_Vertex start = Vertex(e->vertex_start);
  TopoDS_Vertex end = Vertex(e->vertex_end);
  if (start.IsNull() || end.IsNull()) {
    // A closed curve has null vertex pointers: one vertex at its start stands at both ends.
    Handle(Geom_Curve) c = BRep_Tool::Curve(edge, first, last);
    if (c.IsNull()) {
      return TopoDS_Edge();
    }
    TopoDS_Vertex v;
    builder.MakeVertex(v, c->Value(first), tolerance);
    if (start.IsNull()) {
      start = end.IsNull() ? v : end;
    }
    if (end.IsNull()) {
      end = start;
    }
  }
  builder.Add(edge, start.Oriented(TopAbs_FORWARD));
  builder.Add(edge, end.Oriented(TopAbs_REVERSED));
  builder.UpdateVertex(TopoDS::Vertex(start.Oriented(TopAbs_FORWARD)), first, edge, tolerance);
  builder.UpdateVertex(TopoDS::Vertex(end.Oriented(TopAbs_REVERSED)), last, edge, tolerance);
  myEdges.emplace(&entity, edge);
  return edge;
}

TopoDS_Face PRCExact_ShapeBuilder::BuildFace(const PRCSchema_BaseEntity& entity)
{
  const auto* f = dynamic_cast<const PRCSchema_TOPO_Face*>(&entity);
  if (!f) {
    return TopoDS_Face();
  }
  PRCExact_UVMap map;
  const PRCSchema_Handle surfaceEntity = TargetHandle(f->base_surface);
  Handle(Geom_Surface) surface = PRCExact_MakeSurface(surfaceEntity, map);
  if (surface.IsNull()) {
    ++myCounts.skipped_faces;
    ++myCounts.unsupported_faces;
    return TopoDS_Face();
  }
  const double tolerance =
      f->have_tolerance && Finite(f->tolerance) && f->tolerance > myTolerance ? f->tolerance : myTolerance;
  TopoDS_Face face = Guarded([&]() -> TopoDS_Face {
    std::vector<TopoDS_Wire> wires;
    const std::size_t outer =
        f->outer_loop_index >= 0 && static_cast<std::size_t>(f->outer_loop_index) < f->loops.size()
            ? static_cast<std::size_t>(f->outer_loop_index)
            : 0;
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < f->loops.size(); ++i) {
      order.push_back(i);
    }
    if (outer < order.size()) {
      std::rotate(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(outer),
                  order.begin() + static_cast<std::ptrdiff_t>(outer) + 1);
    }
    BRep_Builder builder;
    for (const std::size_t li : order) {
      const auto* loop = dynamic_cast<const PRCSchema_TOPO_Loop*>(Target(f->loops[li]));
      if (!loop) {
        continue;
      }
      TopoDS_Wire wire;
      builder.MakeWire(wire);
      int added = 0;
      for (const PRCSchema_Handle& c : loop->coedges) {
        const auto* coedge = dynamic_cast<const PRCSchema_TOPO_CoEdge*>(Target(c));
        const PRCSchema_BaseEntity* edgeEntity = coedge ? Target(coedge->edge) : nullptr;
        if (!edgeEntity) {
          return TopoDS_Face();
        }
        if (IsPointEdge(*edgeEntity, coedge->uv_curve)) {
          continue; // the apex of a cone, the pole of a sphere: the repair adds a degenerate edge
        }
        TopoDS_Edge edge = Edge(*edgeEntity, surface, map, coedge->uv_curve);
        if (edge.IsNull()) {
          return TopoDS_Face();
        }
        builder.Add(wire, edge.Oriented(coedge->orientation_with_loop == 0 ? TopAbs_REVERSED : TopAbs_FORWARD));
        ++added;
      }
      if (added > 0) {
        wires.push_back(wire);
      }
    }
    PRCExact_UVBounds bounds;
    const PRCSchema_Domain* domain =
        f->have_surface_trim_domain ? PRCSchema_As<PRCSchema_Domain>(f->surface_trim_domain) : nullptr;
    if (!domain && wires.empty()) {
      domain = SurfaceDomain(surfaceEntity);
    }
    if (domain) {
      double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
      map.Apply(domain->min_u, domain->min_v, u0, v0);
      map.Apply(domain->max_u, domain->max_v, u1, v1);
      bounds.set = true;
      bounds.u_min = std::min(u0, u1);
      bounds.u_max = std::max(u0, u1);
      bounds.v_min = std::min(v0, v1);
      bounds.v_max = std::max(v0, v1);
    }
    // The face byte: 0 against the surface normal, 1 along it, 2 unknown (taken as along).
    return PRCExact_MakeFace(surface, wires, bounds, f->face_orientation == 0 ? TopAbs_REVERSED : TopAbs_FORWARD,
                             tolerance);
  });
  if (face.IsNull()) {
    ++myCounts.skipped_faces;
  } else {
    ++myCounts.faces;
  }
  return face;
}

TopoDS_Shape PRCExact_ShapeBuilder::BuildBrep(const PRCSchema_BaseEntity& entity)
{
  const auto& body = static_cast<const PRCSchema_TOPO_BrepData&>(entity);
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  for (const PRCSchema_Handle& c : body.connexes) {
    const auto* connex = dynamic_cast<const PRCSchema_TOPO_Connex*>(Target(c));
    if (!connex) {
      continue;
    }
    std::vector<TopoDS_Shell> shells;
    bool allClosed = true;
    const std::uint32_t skippedBefore = myCounts.skipped_faces;
    for (const PRCSchema_Handle& s : connex->shells) {
      const auto* shell = dynamic_cast<const PRCSchema_TOPO_Shell*>(Target(s));
      if (!shell) {
        continue;
      }
      TopoDS_Shell topoShell;
      builder.MakeShell(topoShell);
      int faces = 0;
      for (const PRCSchema_Handle& fp : shell->faces) {
        const PRCSchema_BaseEntity* face = Target(fp);
        if (!face) {
          continue;
        }
        TopoDS_Face built = BuildFace(*face);
        if (!built.IsNull()) {
          builder.Add(topoShell, built);
          ++faces;
        }
      }
      if (faces == 0) {
        continue;
      }
      topoShell.Closed(shell->shell_is_closed);
      allClosed = allClosed && shell->shell_is_closed;
      shells.push_back(topoShell);
    }
    if (shells.empty()) {
      continue;
    }
    if (allClosed && myCounts.skipped_faces == skippedBefore) {
      TopoDS_Solid solid;
      builder.MakeSolid(solid);
      for (const TopoDS_Shell& s : shells) {
        builder.Add(solid, s);
      }
      TopoDS_Shape fixed = Guarded([&]() -> TopoDS_Shape {
        ShapeFix_Solid fix(solid);
        fix.Perform();
        return fix.Shape();
      });
      builder.Add(compound, fixed.IsNull() ? TopoDS_Shape(solid) : fixed);
    } else {
      for (const TopoDS_Shell& s : shells) {
        builder.Add(compound, s);
      }
    }
  }
  TopoDS_Shape result = compound;
  TopoDS_Shape fixed = Guarded([&]() -> TopoDS_Shape {
    ShapeFix_Shape fix(result);
    fix.SetPrecision(myTolerance);
    fix.SetMaxTolerance(std::max(myTolerance * 1000, 1e-3));
    fix.Perform();
    TopoDS_Shape s = fix.Shape();
    BRepLib::SameParameter(s, myTolerance);
    return s;
  });
  return fixed.IsNull() ? result : fixed;
}

TopoDS_Shape PRCExact_ShapeBuilder::BuildWireBody(const PRCSchema_BaseEntity& entity)
{
  const auto& body = static_cast<const PRCSchema_TOPO_SingleWireBody&>(entity);
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  const auto* wire = dynamic_cast<const PRCSchema_TOPO_WireEdge*>(Target(body.wire_edge));
  if (!wire) {
    return compound; // a null wire: an empty body
  }
  const PRCSchema_Handle curve = TargetHandle(wire->curve_3d);
  double t0 = 0, t1 = 0, first = 0, last = 0;
  const auto* trim = PRCSchema_As<PRCSchema_Interval>(wire->curve_trim_interval);
  if (wire->has_curve_trim_interval && trim) {
    t0 = trim->min_value;
    t1 = trim->max_value;
  } else if (!PRCExact_CurveInterval(curve, t0, t1)) {
    return compound;
  }
  Handle(Geom_Curve) c = PRCExact_MakeCurve(curve, t0, t1, first, last);
  if (c.IsNull() || !PlausibleRange(c, first, last)) {
    return compound;
  }
  TopoDS_Edge edge;
  builder.MakeEdge(edge, c, myTolerance);
  builder.Range(edge, first, last);
  TopoDS_Vertex v0, v1;
  builder.MakeVertex(v0, c->Value(first), myTolerance);
  builder.MakeVertex(v1, c->Value(last), myTolerance);
  builder.Add(edge, v0.Oriented(TopAbs_FORWARD));
  builder.Add(edge, v1.Oriented(TopAbs_REVERSED));
  builder.Add(compound, edge);
  return compound;
}

} // namespace quarn::internal
