/*
 * Places points and normals with row-major maps, all computed in double; narrowing to float is a
 * separate, checked step. Points go through the affine map itself, while normals take a 3×3 matrix
 * derived from it and are rescaled to unit length afterwards. Length units convert between names
 * and millimetres through one constant table.
 */
#include <QuarnTool_Space.hxx>

#include <QuarnTool_Export.hxx>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdio>

namespace quarn::tool {

QuarnTool_Affine QuarnTool_Multiply(const QuarnTool_Affine& a, const QuarnTool_Affine& b)
{
  QuarnTool_Affine r{};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) {
      // The unwritten fourth row of b is 0 0 0 1, so a's own translation enters the last column
      // only.
      double value = column == 3 ? a[std::size_t(row * 4 + 3)] : 0.0;
      for (int k = 0; k < 3; ++k) {
        value += a[std::size_t(row * 4 + k)] * b[std::size_t(k * 4 + column)];
      }
      r[std::size_t(row * 4 + column)] = value;
    }
  }
  return r;
}

QuarnTool_Affine QuarnTool_UnitAndAxes(double scale, bool turn)
{
  if (!turn) {
    return {scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, scale, 0};
  }
  // With scale 0.001, (0, 0, 1000) becomes (0, 1, 0).
  return {scale, 0, 0, 0, 0, 0, scale, 0, 0, -scale, 0, 0};
}

// `out` must not overlap `p`: out[0] is written before p[0] is read for the next rows.
void QuarnTool_Apply(const QuarnTool_Affine& a, const double* p, double* out)
{
  for (int r = 0; r < 3; ++r) {
    out[r] = a[std::size_t(r * 4)] * p[0] + a[std::size_t(r * 4 + 1)] * p[1] + a[std::size_t(r * 4 + 2)] * p[2] +
             a[std::size_t(r * 4 + 3)];
  }
}

std::array<double, 9> QuarnTool_NormalMatrix(const QuarnTool_Affine& a)
{
  auto m = [&](int r, int c) { return a[std::size_t(r * 4 + c)]; };
  std::array<double, 9> cof{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      // Taking the indices cyclically gives each cofactor its sign without a separate factor.
      cof[std::size_t(r * 3 + c)] = m((r + 1) % 3, (c + 1) % 3) * m((r + 2) % 3, (c + 2) % 3) -
                                    m((r + 1) % 3, (c + 2) % 3) * m((r + 2) % 3, (c + 1) % 3);
    }
  }
  const double determinant = m(0, 0) * cof[0] + m(0, 1) * cof[1] + m(0, 2) * cof[2];
  // Cofactors are the inverse transpose times the determinant, so a mirror would reverse normals:
  // diag(-1, 1, 1) gives diag(1, -1, -1), negated here to diag(-1, 1, 1). Nothing is divided, so a
  // singular map still works.
  if (determinant < 0) {
    for (double& v : cof) {
      v = -v;
    }
  }
  return cof;
}

bool QuarnTool_ApplyNormal(const std::array<double, 9>& m, const double* n, double* out)
{
  for (int r = 0; r < 3; ++r) {
    out[r] = m[std::size_t(r * 3)] * n[0] + m[std::size_t(r * 3 + 1)] * n[1] + m[std::size_t(r * 3 + 2)] * n[2];
  }
  const double length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
  // Written as a negation so that NaN fails too.
  if (!(length > 0) || !std::isfinite(length)) {
    out[0] = out[1] = out[2] = 0.0;
    return false;
  }
  for (int k = 0; k < 3; ++k) {
    out[k] /= length;
  }
  return true;
}

float QuarnTool_ToFloat(double value, const std::string& part)
{
  if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) {
    throw QuarnTool_Error("part \"" + part + "\" has a point coordinate (" + std::to_string(value) +
                          ") that the output's single precision cannot hold");
  }
  return static_cast<float>(value);
}

namespace {
const struct {
  const char* name;
  double millimetres;
} Units[] = {{"mm", 1.0}, {"cm", 10.0}, {"m", 1000.0}, {"in", 25.4}, {"ft", 304.8}};
} // namespace

std::optional<double> QuarnTool_UnitOfName(const std::string& name)
{
  for (const auto& unit : Units) {
    if (name == unit.name) {
      return unit.millimetres;
    }
  }
  return std::nullopt;
}

std::string QuarnTool_UnitName(double millimetres)
{
  for (const auto& unit : Units) {
    // Matches exactly: 25.4 gives "in", 25.400001 gives "25.400001 mm".
    if (millimetres == unit.millimetres) {
      return unit.name;
    }
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.9g mm", millimetres);
  return text;
}

} // namespace quarn::tool
