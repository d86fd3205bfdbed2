/*
 * Affine texture maps held as six numbers, row by row: the upper two rows of a 3×3 matrix whose
 * last row is 0, 0, 1.
 */
#include <ModelData_Texture.hxx>

#include <Base_Exception.hxx>

#include <string>

namespace quarn {

ModelData_TextureTransformation::ModelData_TextureTransformation(double a, double b, double c, double d, double e,
                                                                 double f)
    : myValues{a, b, c, d, e, f}
{
}

double ModelData_TextureTransformation::Value(int row, int column) const
{
  if (row < 0 || row > 1 || column < 0 || column > 2) {
    throw Base_Exception(Base_UTF16String("ModelData_TextureTransformation: no value at row " + std::to_string(row) +
                                          ", column " + std::to_string(column)));
  }
  // Row 1, column 2 reads element 5, the translation of v.
  return myValues[static_cast<std::size_t>(row * 3 + column)];
}

bool ModelData_TextureTransformation::IsIdentity() const
{
  // The comparison is exact, so a map that is off by rounding is not the identity.
  return *this == ModelData_TextureTransformation();
}

void ModelData_TextureTransformation::Transform(double& u, double& v) const
{
  const auto& m = myValues;
  // Both results are computed before either is written back, as y still needs the old u.
  const double x = m[0] * u + m[1] * v + m[2];
  const double y = m[3] * u + m[4] * v + m[5];
  u = x;
  v = y;
}

ModelData_TextureTransformation
ModelData_TextureTransformation::Multiplied(const ModelData_TextureTransformation& first) const
{
  const auto& a = myValues;
  const auto& b = first.myValues;
  // Doubling applied after a shift of u by 1 gives a translation of 2 * 1 + 0 = 2, so u becomes 2u
  // + 2; the other order would give 2u + 1.
  return ModelData_TextureTransformation(a[0] * b[0] + a[1] * b[3], a[0] * b[1] + a[1] * b[4],
                                         a[0] * b[2] + a[1] * b[5] + a[2], a[3] * b[0] + a[4] * b[3],
                                         a[3] * b[1] + a[4] * b[4], a[3] * b[2] + a[4] * b[5] + a[5]);
}

} // namespace quarn
