/*
 * Rebuilds two kinds of stored blend as B-spline surfaces by sampling circles or arcs about a
 * centre curve and interpolating through the samples. PRCExact_Blend01Surface reads its curves
 * through MappedCurve; PRCExact_Blend03Surface evaluates the stored rails, centre and angle
 * through Hermite, whose Valid() has to be asked first. Both fill grid[j][i], with i running along
 * u and j along v, and pass it to ThroughGrid, which calls Through for the rows and then for the
 * columns of poles. Input that cannot be used gives a null surface.
 */
#include <PRCExact_Blends.hxx>

#include <PRCExact_Curves.hxx>
#include <PRCExact_GeometryData.hxx>

#include <PRCSchema_SURF_Blend01.hxx>
#include <PRCSchema_SURF_Blend03.hxx>

#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <gp_XYZ.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quarn::internal {

namespace {

// Hermite interpolation over the stored elements: quintic with first and second derivatives when
// the inner knots are triple (the files' 6, 3, ..., 3, 6), cubic with first derivatives when double.
class Hermite
{
public:
  // Checks everything Point, Angle and Weights rely on, since these index the arrays without
  // checks of their own. An early return leaves myValid false.
  Hermite(const PRCSchema_SURF_Blend03& b) : myBlend(b)
  {
    const std::size_t n = b.parameters.size();
    // Points and tangents hold three entries per parameter (rail 1, rail 2, centre), the angle
    // arrays one. Two parameters are the least that make a span.
    if (n < 2 || b.multiplicities.size() != n || b.points.size() != 3 * n || b.tangents.size() != 3 * n ||
        b.rail_2_angles.size() != n || b.rail_2_derivatives.size() != n) {
      return;
    }
    // With two elements there is no inner knot to read, so the end multiplicity decides: 6 means
    // quintic, any other value cubic.
    const std::int32_t inner = n > 2 ? b.multiplicities[1] : (b.multiplicities[0] == 6 ? 3 : 2);
    myQuintic = inner == 3;
    if (!myQuintic && inner != 2) {
      return;
    }
    // Asked of quintic data alone: in the cubic case w[2] and w[5] are 0 and the second
    // derivatives are not read.
    if (myQuintic && (b.second_derivatives.size() != 3 * n || b.rail_2_second_derivatives.size() != n)) {
      return;
    }
    for (std::size_t i = 0; i < n; ++i) {
      // Strictly increasing parameters keep the span length in Weights above zero, so that its
      // division is defined, and give upper_bound a sorted range.
      if (!PRCExact_Finite(b.parameters[i]) || (i > 0 && !(b.parameters[i] > b.parameters[i - 1]))) {
        return;
      }
    }
    myValid = true;
  }

  bool Valid() const { return myValid; }
  double First() const { return myBlend.parameters.front(); }
  double Last() const { return myBlend.parameters.back(); }

  // Curve `which` (0 rail 1, 1 rail 2, 2 centre) at u.
  gp_XYZ Point(int which, double u) const
  {
    // The weights come in two triples, value, first and second derivative: w[0..2] for the start
    // of span i, w[3..5] for its end, element i + 1.
    std::size_t i;
    double w[6];
    Weights(u, i, w);
    const auto at = [&](const Base_Vector<PRCSchema_ControlPoint>& a, std::size_t k) {
      const PRCSchema_ControlPoint& c = a[3 * k + static_cast<std::size_t>(which)];
      return gp_XYZ(c.x, c.y, c.z);
    };
    gp_XYZ p = at(myBlend.points, i) * w[0] + at(myBlend.tangents, i) * w[1] + at(myBlend.points, i + 1) * w[3] +
               at(myBlend.tangents, i + 1) * w[4];
    if (myQuintic) {
      p += at(myBlend.second_derivatives, i) * w[2] + at(myBlend.second_derivatives, i + 1) * w[5];
    }
    return p;
  }

  // The rail-2 angle at u, interpolated with the same weights as the curves, so that angle and
  // rails stay in step along the blend.
  double Angle(double u) const
  {
    std::size_t i;
    double w[6];
    Weights(u, i, w);
    const auto& b = myBlend;
    double a = b.rail_2_angles[i] * w[0] + b.rail_2_derivatives[i] * w[1] + b.rail_2_angles[i + 1] * w[3] +
               b.rail_2_derivatives[i + 1] * w[4];
    if (myQuintic) {
      a += b.rail_2_second_derivatives[i] * w[2] + b.rail_2_second_derivatives[i + 1] * w[5];
    }
    return a;
  }

private:
  // The span holding u and the Hermite basis at u (values, derivatives, second derivatives at both
  // ends, the derivatives scaled by the span's length).
  void Weights(double u, std::size_t& i, double w[6]) const
  {
    const Base_Vector<double>& t = myBlend.parameters;
    // upper_bound finds the first parameter above u, and the span starts one before it. For
    // parameters 0, 1, 3: u = 1 gives span 1, and u = 3 would give 2 but is clamped to 1, where s
    // = 1 yields the last element exactly. A u outside the range extrapolates the end span.
    i = static_cast<std::size_t>(std::upper_bound(t.begin(), t.end(), u) - t.begin());
    i = std::clamp<std::size_t>(i == 0 ? 0 : i - 1, 0, t.size() - 2);
    const double h = t[i + 1] - t[i];
    const double s = (u - t[i]) / h;
    const double s2 = s * s, s3 = s2 * s;
    if (myQuintic) {
      const double s4 = s3 * s, s5 = s4 * s;
      w[0] = 1 - 10 * s3 + 15 * s4 - 6 * s5;
      // The polynomials are in s, while the stored derivatives are by u: hence a factor h on first
      // derivatives and h * h on second ones.
      w[1] = (s - 6 * s3 + 8 * s4 - 3 * s5) * h;
      w[2] = (0.5 * s2 - 1.5 * s3 + 1.5 * s4 - 0.5 * s5) * h * h;
      w[3] = 10 * s3 - 15 * s4 + 6 * s5;
      w[4] = (-4 * s3 + 7 * s4 - 3 * s5) * h;
      w[5] = (0.5 * s3 - s4 + 0.5 * s5) * h * h;
    } else {
      // Example for h = 2 at mid-span, s = 0.5: w[0] = w[3] = 0.5, w[1] = 0.25 and w[4] = -0.25.
      w[0] = 1 - 3 * s2 + 2 * s3;
      w[1] = (s - 2 * s2 + s3) * h;
      w[2] = 0;
      w[3] = 3 * s2 - 2 * s3;
      w[4] = (s3 - s2) * h;
      w[5] = 0;
    }
  }

  // Held by reference: the blend must outlive this object.
  const PRCSchema_SURF_Blend03& myBlend;
  bool myQuintic = true;
  bool myValid = false;
};

// A cubic curve through `points` at `parameters`.
Handle(Geom_BSplineCurve) Through(const std::vector<gp_XYZ>& points, const std::vector<double>& parameters)
{
  const int n = static_cast<int>(points.size());
  Handle(TColgp_HArray1OfPnt) p = new TColgp_HArray1OfPnt(1, n);
  Handle(TColStd_HArray1OfReal) t = new TColStd_HArray1OfReal(1, n);
  for (int i = 0; i < n; ++i) {
    p->SetValue(i + 1, gp_Pnt(points[static_cast<std::size_t>(i)]));
    t->SetValue(i + 1, parameters[static_cast<std::size_t>(i)]);
  }
  // Not periodic, even where the points close on themselves. The tolerance of 0 leaves coincident
  // neighbours acceptable, as an arc of angle 0 produces them.
  GeomAPI_Interpolate interpolate(p, t, false, 0);
  interpolate.Perform();
  return interpolate.IsDone() ? interpolate.Curve() : Handle(Geom_BSplineCurve)();
}

// The tensor-product cubic surface through grid[j][i] at (us[i], vs[j]): rows interpolated along u
// alike share their knots, and their poles are interpolated along v.
Handle(Geom_BSplineSurface) ThroughGrid(const std::vector<std::vector<gp_XYZ>>& grid, const std::vector<double>& us,
                                        const std::vector<double>& vs)
{
  // One curve along u for each v. Evaluating the final surface at (us[i], vs[j]) first gives back
  // the poles of row j, then that row at us[i], which is grid[j][i]: so the surface passes through
  // the grid points.
  std::vector<Handle(Geom_BSplineCurve)> rows;
  for (const std::vector<gp_XYZ>& row : grid) {
    rows.push_back(Through(row, us));
    if (rows.back().IsNull()) {
      return {};
    }
  }
  const Handle(Geom_BSplineCurve)& first = rows.front();
  const int nu = first->NbPoles();
  std::vector<std::vector<gp_XYZ>> columns(static_cast<std::size_t>(nu));
  for (const Handle(Geom_BSplineCurve) & row : rows) {
    // A row with another number of poles could not use the first row's knots.
    if (row->NbPoles() != nu) {
      return {};
    }
    for (int i = 1; i <= nu; ++i) {
      columns[static_cast<std::size_t>(i - 1)].push_back(row->Pole(i).XYZ());
    }
  }
  // One curve along v through the k-th poles of all rows; the poles of these curves are the
  // surface's own.
  std::vector<Handle(Geom_BSplineCurve)> across;
  for (const std::vector<gp_XYZ>& column : columns) {
    across.push_back(Through(column, vs));
    if (across.back().IsNull()) {
      return {};
    }
  }
  const int nv = across.front()->NbPoles();
  TColgp_Array2OfPnt poles(1, nu, 1, nv);
  for (int i = 1; i <= nu; ++i) {
    for (int j = 1; j <= nv; ++j) {
      poles.SetValue(i, j, across[static_cast<std::size_t>(i - 1)]->Pole(j));
    }
  }
  const Handle(Geom_BSplineCurve)& v = across.front();
  return new Geom_BSplineSurface(poles, first->Knots(), v->Knots(), first->Multiplicities(), v->Multiplicities(),
                                 first->Degree(), v->Degree());
}

// A curve of a blend with the map from its PRC parameter to the Open CASCADE one.
struct MappedCurve {
  Handle(Geom_Curve) curve;
  double a = 1, b = 0;
  // False when the curve cannot be built or has no parameter map; Value and Derivative may be
  // called only after true. A null entity leaves the curve null, so the map is not asked for it.
  bool Load(const PRCSchema_Handle& pointer)
  {
    const PRCSchema_BaseEntity* entity = PRCExact_Target(pointer);
    curve = entity ? PRCExact_PlacedCurve(entity, 1) : Handle(Geom_Curve)();
    return !curve.IsNull() && PRCExact_CurveParameterMap(entity, a, b);
  }
  gp_Pnt Value(double t) const { return curve->Value(a * t + b); }
  gp_Vec Derivative(double t) const
  {
    gp_Pnt p;
    gp_Vec d;
    curve->D1(a * t + b, p, d);
    // Chain rule: the result is the derivative by the PRC parameter, a times the one by the Open
    // CASCADE parameter.
    return d * a;
  }
};

} // namespace

Handle(Geom_BSplineSurface) PRCExact_Blend01Surface(const PRCSchema_SURF_Blend01& blend)
{
  MappedCurve centre, origin, tangent;
  if (!centre.Load(blend.center_curve) || !origin.Load(blend.origin_curve)) {
    return {};
  }
  // A tangent curve that does not load is no failure: the centre curve's derivative then gives the
  // direction.
  const bool ownTangent = tangent.Load(blend.tangent_curve);
  double t0 = 0, t1 = 0;
  if (!PRCExact_CurveInterval(PRCExact_TargetHandle(blend.center_curve), t0, t1) || !(t1 > t0)) {
    return {};
  }
  // The centre curve's detail sets the steps along it (four a pole); a turn in 24 steps.
  const Handle(Geom_BSplineCurve) nurbs = Handle(Geom_BSplineCurve)::DownCast(centre.curve);
  // A curve that is no B-spline counts as 16 poles, giving 64 steps; 10 poles give 40, 3 are
  // raised to 16 steps and 100 are cut to 256.
  const int alongCount = std::clamp(4 * (nurbs.IsNull() ? 16 : nurbs->NbPoles()), 16, 256);
  constexpr int Around = 24;
  std::vector<double> vs, us;
  for (int j = 0; j <= alongCount; ++j) {
    vs.push_back(t0 + (t1 - t0) * j / alongCount);
  }
  // Both 0 and 2 pi are nodes, so the last column repeats the first and closes the tube.
  for (int i = 0; i <= Around; ++i) {
    us.push_back(2 * M_PI * i / Around);
  }
  std::vector<std::vector<gp_XYZ>> grid(vs.size(), std::vector<gp_XYZ>(us.size()));
  for (std::size_t j = 0; j < vs.size(); ++j) {
    const gp_XYZ c = centre.Value(vs[j]).XYZ();
    gp_XYZ t = ownTangent ? tangent.Value(vs[j]).XYZ() : centre.Derivative(vs[j]).XYZ();
    // Too short to give a direction. Written as a negation so that NaN is refused too.
    if (!(t.Modulus() > 1e-12)) {
      return {};
    }
    t /= t.Modulus();
    gp_XYZ r = origin.Value(vs[j]).XYZ() - c;
    // Removing the part along t puts the circle in the plane normal to t. With c at the origin, t
    // = (0, 0, 1) and an origin point (3, 0, 1), r becomes (3, 0, 0): a radius of 3.
    r -= t * r.Dot(t);
    if (!(r.Modulus() > 1e-12)) {
      return {};
    }
    // As t is a unit vector normal to r, s is as long as r and needs no scaling. In the example
    // above s = (0, 3, 0), the point reached at u = pi / 2.
    const gp_XYZ s = t.Crossed(r);
    for (std::size_t i = 0; i < us.size(); ++i) {
      grid[j][i] = c + r * std::cos(us[i]) + s * std::sin(us[i]);
    }
  }
  return ThroughGrid(grid, us, vs);
}

Handle(Geom_BSplineSurface) PRCExact_Blend03Surface(const PRCSchema_SURF_Blend03& blend)
{
  const Hermite hermite(blend);
  const double vMax = blend.rail_2_parameter;
  if (!hermite.Valid() || !(vMax > 0) || !PRCExact_Finite(vMax)) {
    return {};
  }
  // Eight nodes a Hermite span along u; the arcs, of at most a half turn in the files, in 12 steps.
  constexpr int PerSpan = 8;
  constexpr int Across = 12;
  std::vector<double> us;
  const Base_Vector<double>& t = blend.parameters;
  // The stored parameters are themselves nodes (k = 0), the last one being added after the loop;
  // three parameters give 17 nodes.
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    for (int k = 0; k < PerSpan; ++k) {
      us.push_back(t[i] + (t[i + 1] - t[i]) * k / PerSpan);
    }
  }
  us.push_back(t.back());
  std::vector<double> vs;
  for (int k = 0; k <= Across; ++k) {
    vs.push_back(vMax * k / Across);
  }
  // The arc's frame at each u: e1 towards rail 1, e2 towards rail 2 within the arc's plane. Where the
  // rails meet (a blend that runs out, angle 0) the plane is the one next to it.
  std::vector<gp_XYZ> centres(us.size()), e1s(us.size()), e2s(us.size());
  std::vector<double> radii(us.size()), angles(us.size());
  std::vector<bool> planar(us.size(), false);
  for (std::size_t i = 0; i < us.size(); ++i) {
    centres[i] = hermite.Point(2, us[i]);
    gp_XYZ e1 = hermite.Point(0, us[i]) - centres[i];
    // Rail 1 alone sets the radius of the whole arc. A zero radius leaves no direction for e1.
    radii[i] = e1.Modulus();
    if (!(radii[i] > 0) || !std::isfinite(radii[i])) {
      return {};
    }
    e1s[i] = e1 / radii[i];
    gp_XYZ e2 = hermite.Point(1, us[i]) - centres[i];
    e2 -= e1s[i] * e2.Dot(e1s[i]);
    // False where rail 2 lies in line with the centre and rail 1, on either side: the rest of e2
    // is then too small to fix a plane. The zero vector stored here is replaced in the next loop.
    planar[i] = e2.Modulus() > 1e-6 * radii[i];
    e2s[i] = planar[i] ? e2 / e2.Modulus() : gp_XYZ();
    angles[i] = hermite.Angle(us[i]);
  }
  // A separate pass, because a node may need a neighbour on its far side.
  for (std::size_t i = 0; i < us.size(); ++i) {
    if (planar[i]) {
      continue;
    }
    std::size_t nearest = us.size();
    // Searches outwards one step at a time, the lower index winning at equal distance. Borrowed
    // planes are not marked in planar, so they are not passed on.
    for (std::size_t d = 1; d < us.size() && nearest == us.size(); ++d) {
      if (i >= d && planar[i - d]) {
        nearest = i - d;
      } else if (i + d < us.size() && planar[i + d]) {
        nearest = i + d;
      }
    }
    if (nearest == us.size()) {
      return {};
    }
    // The neighbour's e2 is normal to its own e1, not to this one, so it is projected again and
    // rescaled.
    gp_XYZ e2 = e2s[nearest] - e1s[i] * e2s[nearest].Dot(e1s[i]);
    if (!(e2.Modulus() > 1e-9)) {
      return {};
    }
    e2s[i] = e2 / e2.Modulus();
  }
  // Rows along u, one per v; interpolated alike (same parameters), their poles share the knots.
  std::vector<std::vector<gp_XYZ>> grid(vs.size(), std::vector<gp_XYZ>(us.size()));
  for (std::size_t i = 0; i < us.size(); ++i) {
    for (std::size_t j = 0; j < vs.size(); ++j) {
      // Runs from 0 on rail 1 to the full angle at vMax: for an angle of 90 degrees, the middle
      // node (k = 6) lies at 45.
      const double phi = vs[j] / vMax * angles[i];
      grid[j][i] = centres[i] + (e1s[i] * std::cos(phi) + e2s[i] * std::sin(phi)) * radii[i];
    }
  }
  return ThroughGrid(grid, us, vs);
}

} // namespace quarn::internal
