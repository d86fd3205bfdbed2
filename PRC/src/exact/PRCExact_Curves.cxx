/*
 * Turns PRC curve entities into Open CASCADE curves, in 3D or in a surface's parameter plane.
 * CanonicalCurve builds the bare shape and hands back its placement separately, so that
 * PRCExact_MakeCurve can first map the range, reverse a falling one and only then place the curve,
 * keeping both in step. PRCExact_PlacedCurve and CanonicalCurve call each other for offset curves,
 * with a depth count that ends the chain. PRCExact_MakePCurve sends 2D kinds other than NURBS
 * through the same 3D path and flattens the result. Input that makes no curve comes back as null
 * or false.
 */
#include <PRCExact_Curves.hxx>

#include <PRCExact_GeometryData.hxx>
#include <PRCExact_Guarded.hxx>
#include <PRCExact_Surfaces.hxx>

#include <PRCSchema_CRV_Circle.hxx>
#include <PRCSchema_CRV_Ellipse.hxx>
#include <PRCSchema_CRV_Line.hxx>
#include <PRCSchema_CRV_NURBS.hxx>
#include <PRCSchema_CRV_Offset.hxx>
#include <PRCSchema_CRV_PolyLine.hxx>
#include <PRCSchema_Interval.hxx>
#include <PRCSchema_Parameterization.hxx>

#include <Geom2d_BSplineCurve.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>
#include <gp_Trsf2d.hxx>

#include <algorithm>
#include <cmath>

namespace quarn::internal {

namespace {

constexpr double Pi = 3.14159265358979323846;

// A NURBS curve as the Open CASCADE B-spline `Curve` with poles `Poles` (3D or 2D), `point` taking a
// control point to the pole; null when its degree, poles or knots cannot make one.
template <class Curve, class Poles, class Point> Handle(Curve) MakeNurbs(const PRCSchema_CRV_NURBS& n, Point point)
{
  const std::size_t poles = n.control_points.size();
  // Open CASCADE takes B-splines up to degree 25, and a curve needs at least one pole more than
  // its degree: a cubic needs four.
  if (n.degree < 1 || n.degree > 25 || poles < n.degree + 1) {
    return nullptr;
  }
  Handle(TColStd_HArray1OfReal) knots;
  Handle(TColStd_HArray1OfInteger) mults;
  // The flat knot list must have poles + degree + 1 entries; Open CASCADE wants distinct knots
  // with multiplicities instead. For a cubic with four poles, the eight knots 0,0,0,0,1,1,1,1
  // become 0 and 1, each with multiplicity 4.
  if (!PRCExact_FoldKnots(n.knots, poles + n.degree + 1, knots, mults)) {
    return nullptr;
  }
  Poles p(1, static_cast<int>(poles));
  TColStd_Array1OfReal w(1, static_cast<int>(poles));
  for (std::size_t i = 0; i < poles; ++i) {
    const auto& c = n.control_points[i];
    // Open CASCADE arrays start at 1. The point is used as stored, not divided by its weight.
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

// A NURBS curve is not among the kinds looked up, so it yields null and the callers keep the
// identity map a = 1, b = 0.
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
Handle(Geom_Curve) CanonicalCurve(const PRCSchema_BaseEntity* curve, PRCSchema_Handle& transformation, int depth)
{
  // Offset curves recurse through PRCExact_PlacedCurve with the depth raised by one. Depths 0 to 8
  // are built and the next is refused, which also ends a chain of offsets that leads back to
  // itself.
  if (!curve || depth > 8) {
    return nullptr;
  }
  const gp_Ax2 frame(gp::Origin(), gp::DZ(), gp::DX());
  if (const auto* c = dynamic_cast<const PRCSchema_CRV_Circle*>(curve)) {
    transformation = c->transformation;
    // The negated comparison refuses a NaN radius as well as zero and negative ones; infinity is
    // left to the second test.
    if (!(c->radius > 0) || !PRCExact_Finite(c->radius)) {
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
    if (!(e->radius_x > 0) || !(e->radius_y > 0) || !PRCExact_Finite(e->radius_x) || !PRCExact_Finite(e->radius_y)) {
      return nullptr;
    }
    // Geom_Ellipse wants the major radius first, so a taller ellipse is built with its axes
    // turned. With radii 1 and 2, s = 0 must give (1, 0), which the turned ellipse reaches at
    // -π/2, and s = π/2 gives (0, 2) at its parameter 0. Equal radii stay in this branch, and
    // ParameterShift must split the cases the same way.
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
      // The doubled end knots make the curve start and stop at its end points. Four points get 2,
      // 1, 1, 2, whose sum of 6 is the number of poles plus the degree plus 1, as a B-spline
      // requires.
      mults.SetValue(static_cast<int>(i) + 1, i == 0 || i + 1 == count ? 2 : 1);
    }
    return new Geom_BSplineCurve(poles, knots, mults, 1);
  }
  if (const auto* o = dynamic_cast<const PRCSchema_CRV_Offset*>(curve)) {
    transformation = o->transformation;
    // The basis arrives already in its own placement; the offset's transformation is returned to
    // the caller and applied on top of it.
    Handle(Geom_Curve) basis = PRCExact_PlacedCurve(PRCExact_Target(o->base_curve), depth + 1);
    const gp_Vec normal(o->offset_plane_normal.x, o->offset_plane_normal.y, o->offset_plane_normal.z);
    // gp_Dir throws on a vector of no length, so the normal is tested before it is normalised.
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
  // The strict comparison matches the choice in CanonicalCurve. If the two differed for equal
  // radii, the curve would run a quarter turn off.
  if (const auto* e = dynamic_cast<const PRCSchema_CRV_Ellipse*>(curve); e && e->radius_x < e->radius_y) {
    return -Pi / 2;
  }
  return 0;
}

} // namespace

// Applies the placement but not the PRC parameter map, so the result keeps its canonical
// parameter. The curve was made for this call, so it can be transformed in place.
Handle(Geom_Curve) PRCExact_PlacedCurve(const PRCSchema_BaseEntity* curve, int depth)
{
  PRCSchema_Handle transformation;
  Handle(Geom_Curve) c = CanonicalCurve(curve, transformation, depth);
  if (c.IsNull()) {
    return c;
  }
  gp_Trsf trsf;
  if (!PRCExact_Placement(transformation, trsf)) {
    return nullptr;
  }
  if (trsf.Form() != gp_Identity) {
    c->Transform(trsf);
  }
  return c;
}

// Finds a and b so that a t + b is the parameter on the placed curve for PRC parameter t. The
// curve itself is not moved; only its parameters are converted. A negative a means that the curve
// runs against t, because the reversal PRCExact_MakeCurve does in that case is not part of this
// map.
bool PRCExact_CurveParameterMap(const PRCSchema_BaseEntity* curve, double& a, double& b)
{
  return PRCExact_Guarded([&]() -> bool {
    PRCSchema_Handle transformation;
    const Handle(Geom_Curve) c = CanonicalCurve(curve, transformation, 0);
    gp_Trsf trsf;
    if (c.IsNull() || !PRCExact_Placement(transformation, trsf)) {
      return false;
    }
    double ca = 1, cb = 0;
    if (const auto* p = CurveParameterization(curve)) {
      ca = p->coeff_a;
      cb = p->coeff_b;
    }
    if (ca == 0 || !PRCExact_Finite(ca) || !PRCExact_Finite(cb)) {
      return false;
    }
    const double shift = ParameterShift(curve);
    // Affine all along: t = 0 and t = 1 fix it.
    const double s0 = c->TransformedParameter(cb + shift, trsf);
    // For a line with coefficients 2 and 1 under a placement that scales by 10, t = 0 gives 10 and
    // t = 1 gives 30, so a is 20 and b is 10.
    const double s1 = c->TransformedParameter(ca + cb + shift, trsf);
    a = s1 - s0;
    b = s0;
    return PRCExact_Finite(a) && a != 0 && PRCExact_Finite(b);
  });
}

bool PRCExact_PlausibleRange(const Handle(Geom_Curve) & curve, double first, double last)
{
  if (!std::isfinite(first) || !std::isfinite(last) || last < first) {
    return false;
  }
  const double span = last - first;
  // On a periodic curve only the length counts, as a range may start anywhere: 3π/2 to 5π/2 on a
  // circle is fine, but more than one turn is not.
  if (curve->IsPeriodic()) {
    const double period = curve->Period();
    return span <= period * (1 + 1e-9) + 1e-9;
  }
  const double lower = curve->FirstParameter();
  const double upper = curve->LastParameter();
  const double slack = 1e-9 * std::max(1.0, std::abs(upper - lower));
  // An unbounded side passes whatever the value. A bounded one has a slack that grows with the
  // curve's own range: 1e-9 on 0 to 1, 1e-6 on 0 to 1000. A range of zero length is accepted.
  return (Precision::IsInfinite(lower) || first >= lower - slack) &&
         (Precision::IsInfinite(upper) || last <= upper + slack);
}

bool PRCExact_CurveInterval(const PRCSchema_Handle& curve, double& t0, double& t1)
{
  if (const auto* n = PRCSchema_As<PRCSchema_CRV_NURBS>(curve)) {
    if (n->knots.size() < 2 * (static_cast<std::size_t>(n->degree) + 1)) {
      return false;
    }
    // The curve is defined only between these two knots. For a cubic with knots 0,0,0,0,1,2,2,2,2,
    // entries 3 and 5 give the range 0 to 2. The size test above keeps both entries inside the
    // list and in order.
    t0 = n->knots[n->degree];
    t1 = n->knots[n->knots.size() - 1 - n->degree];
    return true;
  }
  if (const auto* pl = PRCSchema_As<PRCSchema_CRV_PolyLine>(curve)) {
    if (pl->points.size() < 2) {
      return false;
    }
    // Follows the knots CanonicalCurve gives a polyline, with parameter i at point i: five points
    // give 0 to 4.
    t0 = 0;
    t1 = static_cast<double>(pl->points.size() - 1);
    return true;
  }
  if (const auto* p = CurveParameterization(curve.get())) {
    // These bounds are in the PRC parameter t, before the linear map, which is the form
    // PRCExact_MakeCurve expects.
    if (const auto* i = PRCSchema_As<PRCSchema_Interval>(p->interval)) {
      t0 = i->min_value;
      t1 = i->max_value;
      return true;
    }
  }
  return false;
}

// The steps depend on their order: map the range, reverse if it falls, then place. The outputs
// first and last are written only on success, with first below last.
Handle(Geom_Curve) PRCExact_MakeCurve(const PRCSchema_Handle& curve, double t0, double t1, double& first, double& last)
{
  return PRCExact_Guarded([&]() -> Handle(Geom_Curve) {
    if (!PRCExact_Finite(t0) || !PRCExact_Finite(t1)) {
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
    if (a == 0 || !PRCExact_Finite(a) || !PRCExact_Finite(b)) {
      return nullptr;
    }
    const double shift = ParameterShift(curve.get());
    double s0 = a * t0 + b + shift, s1 = a * t1 + b + shift;
    // The edge runs from t0 to t1; a decreasing canonical parameter is the reversed curve's increasing one.
    if (s0 > s1) {
      // Both parameters are converted by the curve before it is replaced by its reverse. A line
      // with a = -1 and b = 0 over t from 2 to 5 gives -2 and -5, which become 2 and 5 on the
      // reversed line. The same happens when t0 is above t1 and a is positive.
      s0 = c->ReversedParameter(s0);
      s1 = c->ReversedParameter(s1);
      c = c->Reversed();
    }
    gp_Trsf trsf;
    if (!PRCExact_Placement(transformation, trsf)) {
      return nullptr;
    }
    if (trsf.Form() != gp_Identity) {
      // The range must be converted while the curve is still unplaced, and then the curve is
      // moved. Under a scale of 10, the range 2 to 5 on a line becomes 20 to 50.
      s0 = c->TransformedParameter(s0, trsf);
      s1 = c->TransformedParameter(s1, trsf);
      c->Transform(trsf);
    }
    // Refuses a range that has shrunk to nothing, and NaN too, since no edge can be made over it.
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
  return PRCExact_Guarded([&]() -> Handle(Geom2d_Curve) {
    Handle(Geom2d_BSplineCurve) c;
    gp_Trsf2d own;
    // A NURBS curve is taken over directly with its own knots, using only the x and y of its
    // points.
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
      // Trimming first gives the conversion a finite piece, even of an endless line. An arc
      // becomes a rational B-spline, so its weights have to be carried over below along with the
      // poles.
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
      // Fills in ones when the curve is not rational, so the same constructor serves both cases.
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
      // Only the poles move; weights and knots stay, so the curve keeps its parameter range.
      map.Apply(p.X(), p.Y(), u, v);
      c->SetPole(i, gp_Pnt2d(u, v));
    }
    return c;
  });
}

} // namespace quarn::internal
