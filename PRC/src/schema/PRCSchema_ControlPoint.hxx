#pragma once

namespace quarn::internal {

// One NURBS control point; coordinates absent from the stream (z of a 2D curve, w of a
// non-rational one) stay 0.
struct PRCSchema_ControlPoint {
  double x = 0;
  double y = 0;
  double z = 0;
  double w = 0;
};

} // namespace quarn::internal
