#include <ModelData_View.hxx>

#include <cmath>

IMPLEMENT_STANDARD_RTTIEXT(quarn::ModelData_View, Standard_Transient)

namespace quarn {
namespace {

bool IsFinite(const gp_XYZ& v)
{
  return std::isfinite(v.X()) && std::isfinite(v.Y()) && std::isfinite(v.Z());
}

} // namespace

bool ModelData_Camera::Frame(gp_XYZ& right, gp_XYZ& trueUp, gp_XYZ& forward) const
{
  if (!IsFinite(position) || !IsFinite(target) || !IsFinite(up)) {
    return false;
  }
  gp_XYZ f = target - position;
  const double length = f.Modulus();
  if (!(length > 0) || !std::isfinite(length)) {
    return false;
  }
  f /= length;
  gp_XYZ r = f.Crossed(up);
  const double upLength = up.Modulus();
  // Parallel when the cross product is negligible against up's own length (a relative test, so that
  // the unit of the up vector does not matter).
  const double rLength = r.Modulus();
  if (!(upLength > 0) || !std::isfinite(upLength) || !(rLength > 1e-9 * upLength)) {
    return false;
  }
  r /= rLength;
  right = r;
  trueUp = r.Crossed(f);
  forward = f;
  return true;
}

ModelData_View::ModelData_View(const TCollection_ExtendedString& name) : myName(name) {}

ModelData_View::~ModelData_View() = default;

void ModelData_View::AddAnnotation(const Handle(ModelData_Annotation) & annotation)
{
  if (!annotation.IsNull()) {
    myAnnotations.push_back(annotation);
  }
}

} // namespace quarn
