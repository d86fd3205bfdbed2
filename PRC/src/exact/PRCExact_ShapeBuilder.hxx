#pragma once
// Exact geometry to Open CASCADE: PRC curves, surfaces and B-rep bodies as Geom and TopoDS shapes,
// in the file's length unit. Open CASCADE exceptions never leave these functions.

#include <Base_Macros.hxx>
#include <PRCModelG_ExactModule.hxx> // PRCModelG_ShapeCounts
#include <PRCSchema_BaseEntity.hxx>

#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopAbs_Orientation.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

#include <boost/unordered_map.hpp>

#include <cstdint>
#include <vector>

namespace quarn::internal {

// PRC surface parameters (p, q) to the parameters of the Open CASCADE surface: exchanged first
// when `swap`, then u = u_a p + u_b and v = v_a q + v_b.
struct PRCExact_UVMap {
  bool swap = false;
  double u_a = 1;
  double u_b = 0;
  double v_a = 1;
  double v_b = 0;

  void Apply(double p, double q, double& u, double& v) const;
};

// The surface of a PRC surface entity, placed by its transformation, with the map of its parameters;
// null for kinds with no Open CASCADE counterpart (blend surfaces among them) or unusable data.
QUARN_EXPORT Handle(Geom_Surface) PRCExact_MakeSurface(const PRCSchema_Handle& surface, PRCExact_UVMap& map);

// A 3D PRC curve trimmed to the PRC parameter interval [t0, t1], with increasing parameters from the
// end at t0 to the end at t1; null for kinds with no counterpart.
QUARN_EXPORT Handle(Geom_Curve)
    PRCExact_MakeCurve(const PRCSchema_Handle& curve, double t0, double t1, double& first, double& last);

// The PRC parameter interval a curve runs over when no trim says otherwise; false when unknown.
QUARN_EXPORT bool PRCExact_CurveInterval(const PRCSchema_Handle& curve, double& t0, double& t1);

// A 2D PRC curve given in PRC surface parameters, mapped into the Open CASCADE parameters by `map`.
QUARN_EXPORT Handle(Geom2d_Curve) PRCExact_MakePCurve(const PRCSchema_Handle& curve, const PRCExact_UVMap& map);

// Bounds of a face without loops, in Open CASCADE parameters.
struct PRCExact_UVBounds {
  bool set = false;
  double u_min = 0, u_max = 0, v_min = 0, v_max = 0;
};

// One face on `surface` bounded by `wires` (the outer one first, any orientation), or, without
// wires, the surface over `bounds` (over its own bounds when they are not set and it has finite
// ones). Repairs: missing parameter-space curves and seams, wire orientations, 3D curves built from
// parameter-space curves. A null face when it cannot be built; never throws.
QUARN_EXPORT TopoDS_Face PRCExact_MakeFace(const Handle(Geom_Surface) & surface, const std::vector<TopoDS_Wire>& wires,
                                           const PRCExact_UVBounds& bounds, TopAbs_Orientation orientation,
                                           double tolerance);

// Converts one body at a time; vertices and edges shared by number become one shape used twice.
class QUARN_EXPORT PRCExact_ShapeBuilder
{
public:
  // `tolerance` is the context's, in file units; `scale` the context's factor for its bodies (1 when none).
  explicit PRCExact_ShapeBuilder(double tolerance, double scale = 1);

  // A compound of solids or shells for a B-rep body (154), an edge or empty compound for a single
  // wire body (153), a null shape for anything else. Never throws.
  TopoDS_Shape Build(const PRCSchema_Handle& body);

  const PRCModelG_ShapeCounts& Counts() const { return myCounts; }

private:
  TopoDS_Shape BuildBrep(const PRCSchema_BaseEntity& body);
  TopoDS_Shape BuildWireBody(const PRCSchema_BaseEntity& body);
  TopoDS_Face BuildFace(const PRCSchema_BaseEntity& face);
  TopoDS_Vertex Vertex(const PRCSchema_Handle& vertex);
  TopoDS_Edge Edge(const PRCSchema_BaseEntity& edge, const Handle(Geom_Surface) & surface, const PRCExact_UVMap& map,
                   const PRCSchema_Handle& pcurve);

  double myTolerance;
  double myScale;
  PRCModelG_ShapeCounts myCounts;
  boost::unordered_map<const PRCSchema_BaseEntity*, TopoDS_Vertex> myVertices;
  boost::unordered_map<const PRCSchema_BaseEntity*, TopoDS_Edge> myEdges;
};

} // namespace quarn::internal
