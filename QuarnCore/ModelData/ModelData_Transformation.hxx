#pragma once
// A placement p' = s·R·p + t: a 3×3 rotation part R, a uniform scale factor s and a translation t.
// R is kept as given (it need not be orthonormal: a mirror or a shear stays what the caller set).

#include "Base_Macros.hxx"

#include <gp_XYZ.hxx>

#include <array>

class gp_Trsf;

namespace quarn {

class QUARN_EXPORT ModelData_Transformation
{
public:
  // The identity.
  ModelData_Transformation() = default;
  // Takes the scale factor of `trsf` as s and the rest of its 3×3 part as R, so that the matrix read back
  // equals trsf.Value(row, column).
  explicit ModelData_Transformation(const gp_Trsf& trsf);

  void SetTranslationPart(double x, double y, double z);
  void SetTranslationPart(const gp_XYZ& translation) { myTranslation = translation; }
  // Nine values row by row: r00, r01, r02, r10, ... r22.
  void SetRotationPart(double r00, double r01, double r02, double r10, double r11, double r12, double r20, double r21,
                       double r22);
  void SetScaleFactor(double scale) { myScale = scale; }

  const gp_XYZ& TranslationPart() const { return myTranslation; }
  // Row by row, without the scale factor.
  const std::array<double, 9>& RotationPart() const { return myRotation; }
  double ScaleFactor() const { return myScale; }

  // Entry of the 3×4 matrix [s·R | t]; row 0..2, column 0..3 (column 3 is the translation).
  double Value(int row, int column) const;
  // The 3×4 matrix [s·R | t] row by row: r00, r01, r02, t0, r10, ... t2, with s folded into the 3×3 block.
  std::array<double, 12> Matrix() const;

  bool IsIdentity() const;

  gp_XYZ Transformed(const gp_XYZ& point) const;
  // Applies the linear part only (no translation), as for a direction.
  gp_XYZ TransformedVector(const gp_XYZ& vector) const;

  // this · other: applies `other` first, then this.
  ModelData_Transformation Multiplied(const ModelData_Transformation& other) const;
  ModelData_Transformation operator*(const ModelData_Transformation& other) const { return Multiplied(other); }

  friend bool operator==(const ModelData_Transformation& a, const ModelData_Transformation& b)
  {
    return a.myRotation == b.myRotation && a.myTranslation.IsEqual(b.myTranslation, 0.0) && a.myScale == b.myScale;
  }
  friend bool operator!=(const ModelData_Transformation& a, const ModelData_Transformation& b) { return !(a == b); }

private:
  std::array<double, 9> myRotation{1, 0, 0, 0, 1, 0, 0, 0, 1};
  gp_XYZ myTranslation{0, 0, 0};
  double myScale = 1.0;
};

} // namespace quarn
