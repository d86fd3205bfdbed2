/*
 * Turns loosely typed PRC handles into values Open CASCADE can take, for the curve, surface and
 * topology conversions. Pointer entities are resolved one step to their target, a transformation
 * becomes a gp_Trsf, and a flat knot list becomes knot and multiplicity arrays. The functions
 * share no state, and bad input is reported by a null or false result.
 */
#include <PRCExact_GeometryData.hxx>

#include <PRCSchema_PtrCurve.hxx>
#include <PRCSchema_PtrSurface.hxx>
#include <PRCSchema_PtrTopology.hxx>
#include <PRCSchema_Transformation3D.hxx>
#include <PRCSchema_Vector3D.hxx>

#include <Standard_Real.hxx>

#include <vector>

namespace quarn::internal {

namespace {

gp_XYZ XYZ(const PRCSchema_Handle& handle, const gp_XYZ& otherwise)
{
  const auto* v = PRCSchema_As<PRCSchema_Vector3D>(handle);
  return v ? gp_XYZ(v->x, v->y, v->z) : otherwise;
}

} // namespace

const PRCSchema_BaseEntity* PRCExact_Target(const PRCSchema_Handle& pointer)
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

PRCSchema_Handle PRCExact_TargetHandle(const PRCSchema_Handle& pointer)
{
  return PRCSchema_Handle(const_cast<PRCSchema_BaseEntity*>(PRCExact_Target(pointer)));
}

bool PRCExact_Placement(const PRCSchema_Handle& handle, gp_Trsf& trsf)
{
  // Reset first, so a missing transformation means identity and every false return leaves identity
  // too.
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
  // Tested before normalising, which cannot divide by a zero length.
  if (x.Modulus() < 1e-12 || y.Modulus() < 1e-12) {
    return false;
  }
  x.Normalize();
  y.Normalize();
  gp_XYZ z = x.Crossed(y);
  // With unit axes this modulus is the sine of their angle, so parallel axes fail here.
  if (z.Modulus() < 1e-9) {
    return false;
  }
  z.Normalize();
  // Keeps x and squares y to it: x (1,0,0) with y along (1,1,0) gives z (0,0,1) and y (0,1,0).
  y = z.Crossed(x);
  if (op->mirror) {
    z.Reverse();
  }
  const double s = (op->behaviour & B::Scale) && op->scale != 0 ? op->scale : 1.0;
  if (!PRCExact_Finite(s) || !PRCExact_Finite(origin.X()) || !PRCExact_Finite(origin.Y()) ||
      !PRCExact_Finite(origin.Z())) {
    return false;
  }
  // Row by row: the columns are the scaled axes, then the unscaled origin.
  trsf.SetValues(s * x.X(), s * y.X(), s * z.X(), origin.X(), s * x.Y(), s * y.Y(), s * z.Y(), origin.Y(), s * x.Z(),
                 s * y.Z(), s * z.Z(), origin.Z());
  return true;
}

bool PRCExact_FoldKnots(const Base_Vector<double>& full, std::size_t expected, Handle(TColStd_HArray1OfReal) & knots,
                        Handle(TColStd_HArray1OfInteger) & mults)
{
  if (full.size() != expected || full.empty()) {
    return false;
  }
  std::vector<double> k;
  std::vector<int> m;
  for (std::size_t i = 0; i < full.size(); ++i) {
    if (!PRCExact_Finite(full[i])) {
      return false;
    }
    if (i > 0 && full[i] < full[i - 1]) {
      return false;
    }
    // Compared with the run's first value, so small steps cannot drift: 0,0,0,1,2,2,2 folds to
    // knots 0,1,2 with multiplicities 3,1,3.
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
  // Outputs are replaced only on success; the arrays count from 1.
  knots = new TColStd_HArray1OfReal(1, static_cast<int>(k.size()));
  mults = new TColStd_HArray1OfInteger(1, static_cast<int>(k.size()));
  for (std::size_t i = 0; i < k.size(); ++i) {
    knots->SetValue(static_cast<int>(i) + 1, k[i]);
    mults->SetValue(static_cast<int>(i) + 1, m[i]);
  }
  return true;
}

} // namespace quarn::internal
