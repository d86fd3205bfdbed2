/*
 * Keeps a placement's uniform scale apart from its 3×3 part and brings the two together when an
 * entry is read or a point is mapped. One accessor yields the scaled entries, and the full matrix
 * is filled through it. Points take the linear part first and the translation last, and
 * composition sends the other placement's translation down that same path.
 */
#include <ModelData_Transformation.hxx>

#include <Base_Exception.hxx>

#include <gp_Mat.hxx>
// gp_Trsf.hxx pulls in an Open CASCADE iterator built on the deprecated std::iterator.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <gp_Trsf.hxx>
#pragma GCC diagnostic pop

#include <string>

namespace quarn {

ModelData_Transformation::ModelData_Transformation(const gp_Trsf& trsf)
    : myTranslation(trsf.TranslationPart()), myScale(trsf.ScaleFactor())
{
  // HVectorialPart is the 3×3 part without the scale factor; ScaleFactor() times it is trsf.Value().
  const gp_Mat& m = trsf.HVectorialPart();
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      // gp_Mat counts rows and columns from 1, the array from 0 and row by row: row 1, column 2
      // reads m.Value(2, 3) into slot 5.
      myRotation[static_cast<std::size_t>(row * 3 + column)] = m.Value(row + 1, column + 1);
    }
  }
}

void ModelData_Transformation::SetTranslationPart(double x, double y, double z)
{
  myTranslation.SetCoord(x, y, z);
}

void ModelData_Transformation::SetRotationPart(double r00, double r01, double r02, double r10, double r11, double r12,
                                               double r20, double r21, double r22)
{
  myRotation = {r00, r01, r02, r10, r11, r12, r20, r21, r22};
}

double ModelData_Transformation::Value(int row, int column) const
{
  // Without this test a bad column could land on another entry: (0, 4) would read slot 4, which is
  // r11.
  if (row < 0 || row > 2 || column < 0 || column > 3) {
    throw Base_Exception(Base_UTF16String("ModelData_Transformation: no matrix entry (" + std::to_string(row) + ", " +
                                          std::to_string(column) + ")"));
  }
  if (column == 3) {
    // The translation is returned unscaled; gp_XYZ::Coord counts from 1.
    return myTranslation.Coord(row + 1);
  }
  return myScale * myRotation[static_cast<std::size_t>(row * 3 + column)];
}

std::array<double, 12> ModelData_Transformation::Matrix() const
{
  std::array<double, 12> result{};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) {
      result[static_cast<std::size_t>(row * 4 + column)] = Value(row, column);
    }
  }
  return result;
}

bool ModelData_Transformation::IsIdentity() const
{
  return *this == ModelData_Transformation();
}

gp_XYZ ModelData_Transformation::TransformedVector(const gp_XYZ& v) const
{
  const auto& r = myRotation;
  return gp_XYZ(myScale * (r[0] * v.X() + r[1] * v.Y() + r[2] * v.Z()),
                myScale * (r[3] * v.X() + r[4] * v.Y() + r[5] * v.Z()),
                myScale * (r[6] * v.X() + r[7] * v.Y() + r[8] * v.Z()));
}

gp_XYZ ModelData_Transformation::Transformed(const gp_XYZ& point) const
{
  return TransformedVector(point) + myTranslation;
}

ModelData_Transformation ModelData_Transformation::Multiplied(const ModelData_Transformation& other) const
{
  // (s1 R1)(s2 R2 p + t2) + t1 = (s1 s2)(R1 R2) p + (s1 R1 t2 + t1).
  ModelData_Transformation result;
  const auto& a = myRotation;
  const auto& b = other.myRotation;
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t column = 0; column < 3; ++column) {
      result.myRotation[row * 3 + column] =
          a[row * 3] * b[column] + a[row * 3 + 1] * b[3 + column] + a[row * 3 + 2] * b[6 + column];
    }
  }
  result.myScale = myScale * other.myScale;
  // Supplies s1 R1 t2 + t1. With s1 = 2, R1 = I, t1 = (1, 0, 0) and t2 = (3, 0, 0) the result is
  // (7, 0, 0).
  result.myTranslation = Transformed(other.myTranslation);
  return result;
}

} // namespace quarn
