/*
 * Turns the stored numbers of compressed curves and faces into Open CASCADE geometry. These are
 * free functions without shared state: points are scaled on the way in, vectors pass through one
 * checked direction helper, and input that makes no shape gives an empty optional or a null
 * handle. Radii that the face does not store are measured from a loop vertex, so the topology code
 * must resolve vertices first. The analytic surface function also hands out a normal or axis,
 * which the circle function can take as its fallback plane.
 */
#include <PRCExact_CompressedGeometry.hxx>

#include <GC_MakeArcOfCircle.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Precision.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <gp_Ax3.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <vector>

namespace quarn::internal {

namespace {

// Knot values from their stored form, or nothing when they do not increase.
std::optional<std::vector<double>> Knots(PRCRM_CompressedKnotForm form, const std::vector<double>& values,
                                         std::size_t count)
{
  // The count must be at least 2, as some forms divide by count - 1; the NURBS function checks
  // this before calling.
  std::vector<double> knots(count);
  switch (form) {
  case PRCRM_CompressedKnotForm::Uniform:
    for (std::size_t i = 0; i < count; ++i) {
      knots[i] = static_cast<double>(i) / static_cast<double>(count - 1);
    }
    break;
  // For example, four knots with stored lengths 0.25 and 0.25 become 0, 0.25, 0.5, 1.
  case PRCRM_CompressedKnotForm::UnknownForm: {
    // The stored values are the lengths of the first intervals; the last knot is 1.
    double sum = 0;
    knots[0] = 0;
    for (std::size_t i = 0; i + 2 < count; ++i) {
      sum += values[i];
      knots[i + 1] = sum;
    }
    knots[count - 1] = 1;
    break;
  }
  // Here the two stored values are the first and last knot, with even steps between: 2 and 6 over
  // three knots give 2, 4, 6.
  case PRCRM_CompressedKnotForm::PseudoUniform:
    for (std::size_t i = 0; i < count; ++i) {
      knots[i] = values[0] + (values[1] - values[0]) * static_cast<double>(i) / static_cast<double>(count - 1);
    }
    break;
  case PRCRM_CompressedKnotForm::Stored:
    // Only the inner knots are stored, count - 2 of them; the ends are fixed at 0 and 1.
    knots[0] = 0;
    for (std::size_t i = 0; i + 2 < count; ++i) {
      knots[i + 1] = values[i];
    }
    knots[count - 1] = 1;
    break;
  }
  for (std::size_t i = 1; i < count; ++i) {
    // The negated test also refuses NaN. It catches interval lengths that add up to 1 or more too,
    // since the last knot is set to 1 regardless.
    if (!(knots[i] > knots[i - 1])) {
      return std::nullopt;
    }
  }
  return knots;
}

} // namespace

std::optional<gp_Dir> PRCExact_Direction(const gp_XYZ& v)
{
  // gp_Dir throws on a null vector, so the length is tested first. NaN passes the first
  // comparison, hence the finite test.
  if (v.Modulus() <= gp::Resolution() || !std::isfinite(v.Modulus())) {
    return std::nullopt;
  }
  return gp_Dir(v);
}

std::optional<gp_Dir> PRCExact_Direction(const PRCRM_CompressedPoint& p)
{
  return PRCExact_Direction(gp_XYZ(p.x, p.y, p.z));
}

std::optional<gp_Dir> PRCExact_CompressedPlaneNormal(const PRCRM_CompressedFace& face)
{
  // Rounding can push x² + y² slightly over 1; z is then 0 rather than the root of a negative
  // number. For example, 0.6 and 0 leave 0.64, so z is 0.8 or -0.8.
  const double rest = 1 - face.nx * face.nx - face.ny * face.ny;
  const double z = rest > 0 ? std::sqrt(rest) : 0;
  return PRCExact_Direction(gp_XYZ(face.nx, face.ny, face.positive_z ? z : -z));
}

Handle(Geom_TrimmedCurve)
    PRCExact_CompressedArc(const PRCRM_CompressedCurve& c, const gp_Pnt& start, const gp_Pnt& end, double scale)
{
  GC_MakeArcOfCircle arc(start, PRCExact_CompressedPnt(c.middle, scale), end);
  return arc.IsDone() ? arc.Value() : Handle(Geom_TrimmedCurve)();
}

std::optional<gp_Circ> PRCExact_CompressedCircle(const PRCRM_CompressedCurve& c, const gp_Pnt& start, const gp_Pnt& end,
                                                 bool closed, const gp_Dir* hint, double scale)
{
  const gp_Pnt centre = PRCExact_CompressedPnt(c.centre, scale);
  // The radius comes from the start point alone; the end point only helps to find the plane.
  const gp_XYZ u = start.XYZ() - centre.XYZ();
  const double radius = u.Modulus();
  if (radius <= Precision::Confusion()) {
    return std::nullopt;
  }
  std::optional<gp_Dir> normal;
  if (c.particular) {
    normal = PRCExact_Direction(c.normal);
  } else if (!closed) {
    const gp_XYZ w = end.XYZ() - centre.XYZ();
    // The cross product makes the turn from start to end counter-clockwise and shorter than half a
    // turn. With start on +X and end on +Y it gives +Z, a quarter turn; reversed to -Z, the same
    // ends span three quarters.
    const gp_XYZ n = u.Crossed(w);
    // Start and end on opposite sides of the centre leave the plane to the face's surface.
    if (n.Modulus() > 1e-9 * radius * w.Modulus()) {
      normal = gp_Dir(c.more_than_half ? n.Reversed() : n);
    }
  }
  // Closed circles without a stored normal come straight here, as their coincident ends span no
  // plane.
  if (!normal && hint) {
    normal = *hint;
  }
  if (!normal) {
    return std::nullopt;
  }
  // The x axis must be orthogonal to the normal: the start point's direction projected.
  const gp_XYZ x = u - normal->XYZ() * u.Dot(normal->XYZ());
  // Parameter 0 lies in the direction of this axis, towards the start point. It is null when the
  // start lies along the normal from the centre.
  const std::optional<gp_Dir> xdir = PRCExact_Direction(x);
  if (!xdir) {
    return std::nullopt;
  }
  return gp_Circ(gp_Ax2(centre, *normal, *xdir), radius);
}

// The stored inner points are increments, each from the point before, in steps of tol / 2 (the reader
// gives them in steps of tol / 100, the quantum of compressed points): on the files' closed curves,
// which run round cylinders, the points so placed stay on the cylinder within half a step, and on open
// ones the sum of the increments lands near the end vertex (48 to 55 steps of tol / 100 per stored
// unit where it is fitted). The last increment, to the end vertex, is not stored. The curve runs
// through the points; the tangents' scale is not known well enough to shape the spans. A curve whose
// ends are one vertex is closed: periodic through its points.
Handle(Geom_BSplineCurve)
    PRCExact_CompressedHermite(const PRCRM_CompressedCurve& c, const gp_Pnt& start, const gp_Pnt& end, double scale)
{
  constexpr double Step = 50; // tol / 2 in units of tol / 100
  const bool closed = start.Distance(end) <= Precision::Confusion();
  std::vector<gp_Pnt> points{start};
  gp_XYZ at = start.XYZ();
  for (const PRCRM_CompressedPoint& p : c.inner_points) {
    // The sum moves on even when the point is dropped below as a duplicate, so later points keep
    // their places. A stored 1 reaches here as tol / 100 and moves the point by tol / 2.
    at += gp_XYZ(p.x, p.y, p.z) * (Step * scale);
    if (gp_Pnt(at).Distance(points.back()) > Precision::Confusion()) {
      points.emplace_back(at);
    }
  }
  if (!closed && end.Distance(points.back()) > Precision::Confusion()) {
    points.push_back(end);
  }
  // A closed curve does not repeat its start point, because the periodic interpolation joins the
  // last point to the first; it needs three points to enclose anything.
  if (points.size() < (closed ? 3u : 2u)) {
    return {};
  }
  Handle(TColgp_HArray1OfPnt) array = new TColgp_HArray1OfPnt(1, static_cast<int>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i) {
    array->SetValue(static_cast<int>(i) + 1, points[i]);
  }
  GeomAPI_Interpolate interpolate(array, closed, Precision::Confusion());
  interpolate.Perform();
  return interpolate.IsDone() ? interpolate.Curve() : Handle(Geom_BSplineCurve)();
}

Handle(Geom_BSplineSurface) PRCExact_CompressedNurbs(const PRCRM_CompressedNurbs& s, double scale)
{
  const std::size_t ku = s.multiplicities_u.size();
  const std::size_t kv = s.multiplicities_v.size();
  const auto maxDegree = static_cast<std::uint32_t>(Geom_BSplineSurface::MaxDegree());
  // These limits come before the knots are expanded and keep the degrees within what the surface
  // constructor accepts.
  if (ku < 2 || kv < 2 || s.degree_u < 1 || s.degree_v < 1 || s.degree_u > maxDegree || s.degree_v > maxDegree) {
    return {};
  }
  const auto knotsU = Knots(s.knot_form_u, s.knot_values_u, ku);
  const auto knotsV = Knots(s.knot_form_v, s.knot_values_v, kv);
  if (!knotsU || !knotsV) {
    return {};
  }
  const int nu = static_cast<int>(s.pole_count_u);
  const int nv = static_cast<int>(s.pole_count_v);
  TColgp_Array2OfPnt poles(1, nu, 1, nv);
  TColStd_Array2OfReal weights(1, nu, 1, nv);
  for (int i = 0; i < nu; ++i) {
    for (int j = 0; j < nv; ++j) {
      // Poles are stored with V running fastest: with 4 poles along V, i = 2 and j = 1 read entry
      // 9, which goes to the 1-based place (3, 2). Weights use the same index.
      const std::size_t k = static_cast<std::size_t>(i) * s.pole_count_v + static_cast<std::size_t>(j);
      poles.SetValue(i + 1, j + 1, PRCExact_CompressedPnt(s.poles[k], scale));
      const double w = s.rational ? s.weights[k] : 1;
      if (!(w > 0) || !std::isfinite(w)) {
        return {};
      }
      weights.SetValue(i + 1, j + 1, w);
    }
  }
  TColStd_Array1OfReal uk(1, static_cast<int>(ku));
  TColStd_Array1OfReal vk(1, static_cast<int>(kv));
  TColStd_Array1OfInteger um(1, static_cast<int>(ku));
  TColStd_Array1OfInteger vm(1, static_cast<int>(kv));
  for (std::size_t i = 0; i < ku; ++i) {
    uk.SetValue(static_cast<int>(i) + 1, (*knotsU)[i]);
    um.SetValue(static_cast<int>(i) + 1, static_cast<int>(s.multiplicities_u[i]));
  }
  for (std::size_t i = 0; i < kv; ++i) {
    vk.SetValue(static_cast<int>(i) + 1, (*knotsV)[i]);
    vm.SetValue(static_cast<int>(i) + 1, static_cast<int>(s.multiplicities_v[i]));
  }
  // The constructor throws unless, in each direction, the multiplicities add up to poles + degree
  // + 1, as with 4 + 4 for four poles of degree 3.
  return new Geom_BSplineSurface(poles, weights, uk, vk, um, vm, static_cast<int>(s.degree_u),
                                 static_cast<int>(s.degree_v));
}

Handle(Geom_Surface)
    PRCExact_CompressedAnalyticSurface(const PRCRM_CompressedFace& face, const std::optional<gp_Pnt>& onSurface,
                                       double scale, std::optional<gp_Dir>& hint)
{
  const auto Pnt = [scale](const PRCRM_CompressedPoint& p) { return PRCExact_CompressedPnt(p, scale); };
  const std::optional<gp_Pnt>& p = onSurface;
  switch (face.code) {
  case PRCRM_CFC_Plane: {
    // The hint is set before the vertex is tested, so a caller still gets the normal when no
    // surface can be made.
    hint = PRCExact_CompressedPlaneNormal(face);
    if (!hint || !p) {
      return {};
    }
    return new Geom_Plane(gp_Pln(*p, *hint));
  }
  case PRCRM_CFC_Cylinder: {
    hint = PRCExact_Direction(face.second_point);
    if (!hint || !p) {
      return {};
    }
    const gp_Lin axis(Pnt(face.first_point), *hint);
    // The radius is the vertex's distance from the axis: for the Z axis through the origin, a
    // vertex at (3, 4, 7) gives 5.
    const double radius = axis.Distance(*p);
    if (radius <= Precision::Confusion()) {
      return {};
    }
    return new Geom_CylindricalSurface(gp_Ax3(Pnt(face.first_point), *hint), radius);
  }
  case PRCRM_CFC_Cone: {
    const gp_Pnt apex = Pnt(face.second_point);
    hint = PRCExact_Direction(Pnt(face.first_point).XYZ() - apex.XYZ());
    if (!hint || !p) {
      return {};
    }
    // A vertex at the apex would make a null vector, on which Angle throws.
    const gp_Vec toVertex(apex, *p);
    double angle = toVertex.Angle(gp_Vec(*hint));
    gp_Dir axis = *hint;
    // The axis must point into the half of the cone that holds the vertex, as a half-angle stays
    // below 90 degrees. At 150 degrees the angle becomes 30 and the axis turns round; the hint
    // keeps its first direction.
    if (angle > M_PI / 2) {
      angle = M_PI - angle;
      axis.Reverse();
    }
    if (angle <= Precision::Angular() || angle >= M_PI / 2 - Precision::Angular()) {
      return {};
    }
    return new Geom_ConicalSurface(gp_Ax3(apex, axis), angle, 0);
  }
  case PRCRM_CFC_Sphere: {
    const gp_Pnt centre = Pnt(face.first_point);
    if (!p || p->Distance(centre) <= Precision::Confusion()) {
      return {};
    }
    // The Z axis is an arbitrary choice, as the face's values used here fix only centre and
    // radius. The hint is left as it came.
    return new Geom_SphericalSurface(gp_Ax3(centre, gp::DZ()), p->Distance(centre));
  }
  case PRCRM_CFC_Torus: {
    const gp_XYZ x(face.second_point.x, face.second_point.y, face.second_point.z);
    const gp_XYZ y(face.y_axis.x, face.y_axis.y, face.y_axis.z);
    // The torus axis is the cross product of the two stored axes: x = (5, 0, 0) and y = (0, 2, 0)
    // give +Z, major radius 5 and minor radius 2 before scaling.
    const auto z = PRCExact_Direction(x.Crossed(y));
    const auto xd = PRCExact_Direction(x);
    if (!z || !xd) {
      return {};
    }
    // The lengths of the two axes are the radii.
    return new Geom_ToroidalSurface(gp_Ax3(Pnt(face.first_point), *z, *xd), x.Modulus() * scale, y.Modulus() * scale);
  }
  default:
    return {};
  }
}

Handle(Geom_Curve) PRCExact_IsoBoundaryCurve(const Handle(Geom_BSplineSurface) & surface, const gp_Pnt& pv,
                                             const gp_Pnt& qv, double tolerance, double& a, double& b)
{
  double u0, u1, v0, v1p;
  surface->Bounds(u0, u1, v0, v1p);
  Handle(ShapeAnalysis_Surface) analysis = new ShapeAnalysis_Surface(surface);
  const gp_Pnt2d p = analysis->ValueOfUV(pv, tolerance);
  const gp_Pnt2d q = analysis->ValueOfUV(qv, tolerance);
  // A point counts as on a side within a millionth of the parameter span, however large the
  // surface is in space.
  const double eu = 1e-6 * (u1 - u0);
  const double ev = 1e-6 * (v1p - v0);
  Handle(Geom_Curve) iso;
  // Sides of constant u are tried first and the first match wins. Along such a side v is the
  // curve's parameter, so a and b take the Y values. They follow the order of the points, so a may
  // exceed b, and they stay untouched when no side matches.
  for (double u : {u0, u1}) {
    if (iso.IsNull() && std::abs(p.X() - u) <= eu && std::abs(q.X() - u) <= eu) {
      iso = surface->UIso(u);
      a = p.Y();
      b = q.Y();
    }
  }
  for (double v : {v0, v1p}) {
    if (iso.IsNull() && std::abs(p.Y() - v) <= ev && std::abs(q.Y() - v) <= ev) {
      iso = surface->VIso(v);
      a = p.X();
      b = q.X();
    }
  }
  return iso;
}

} // namespace quarn::internal
