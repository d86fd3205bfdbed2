#pragma once
// World space for the writers: affine maps that place points and normals, the map from a model's length
// unit and axes to the output's, and the single-precision coordinates most formats store.

#include <array>
#include <string>

namespace quarn::tool {

// A 3×4 affine map [L | t], row by row.
using QuarnTool_Affine = std::array<double, 12>;
constexpr QuarnTool_Affine QuarnTool_Identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

// a ∘ b: b applied first.
QuarnTool_Affine QuarnTool_Multiply(const QuarnTool_Affine& a, const QuarnTool_Affine& b);

// Scale from the model's unit to the output's, then (if `turn`) Z-up to Y-up: a -90 degree turn about X,
// y' = z, z' = -y.
QuarnTool_Affine QuarnTool_UnitAndAxes(double scale, bool turn);

// The point `p` placed by `a`.
void QuarnTool_Apply(const QuarnTool_Affine& a, const double* p, double* out);

// The normal map of an affine map: the cofactor matrix of its linear part, with the determinant's sign,
// row by row.
std::array<double, 9> QuarnTool_NormalMatrix(const QuarnTool_Affine& a);

// The normal `n` mapped by a normal matrix and made unit length; false (and zero) when it vanishes.
bool QuarnTool_ApplyNormal(const std::array<double, 9>& m, const double* n, double* out);

// A coordinate in single precision. Raises QuarnTool_Error, naming the part, for one that single
// precision cannot hold.
float QuarnTool_ToFloat(double value, const std::string& part);

} // namespace quarn::tool
