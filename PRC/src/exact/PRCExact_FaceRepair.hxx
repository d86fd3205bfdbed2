#pragma once
// Faces on Open CASCADE surfaces from the loops a file gives, and the repairs both body builders
// apply to them: missing parameter-space curves and seams, loop and edge orientations, and the choice
// of the side of the loops that is the face. Open CASCADE exceptions never leave PRCExact_MakeFace;
// the other functions may throw them.

#include <Geom_Surface.hxx>
#include <TopAbs_Orientation.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

#include <vector>

class ShapeFix_Face;

namespace quarn::internal {

// Why a face could not be built: the step that failed and its cause, static texts (stages as in
// PRCModelG_FaceFailure). The first reason given is kept.
struct PRCExact_Why {
  const char* stage = nullptr;
  const char* cause = nullptr;

  void Set(const char* theStage, const char* theCause)
  {
    if (!stage) {
      stage = theStage;
      cause = theCause;
    }
  }
  void Set(const PRCExact_Why& other) { Set(other.stage, other.cause); }
  explicit operator bool() const { return stage != nullptr; }
};

// Bounds of a face without loops, in Open CASCADE parameters.
struct PRCExact_UVBounds {
  bool set = false;
  double u_min = 0, u_max = 0, v_min = 0, v_max = 0;
};

// One face on `surface` bounded by `wires` (the outer one first, any orientation), or, without
// wires, the surface over `bounds` (over its own bounds when they are not set and it has finite
// ones). Repairs: missing parameter-space curves and seams, wire orientations, 3D curves built from
// parameter-space curves. A null face when it cannot be built; never throws.
TopoDS_Face PRCExact_MakeFace(const Handle(Geom_Surface) & surface, const std::vector<TopoDS_Wire>& wires,
                              const PRCExact_UVBounds& bounds, TopAbs_Orientation orientation, double tolerance,
                              PRCExact_Why& why);

// The surface over `bounds`, or over its own bounds when they are not set; null unless they are
// finite and not empty.
TopoDS_Face PRCExact_BoundedFace(const Handle(Geom_Surface) & surface, const PRCExact_UVBounds& bounds,
                                 double tolerance);

// The repair modes every face takes, with `tolerance` as the repair's precision.
void PRCExact_SetFaceFixModes(ShapeFix_Face& fix, double tolerance);

// The face on `surface` bounded by `wires` whose side the loops do not say: the repaired face, or
// the one with every wire reversed where that is the bounded side (the loops' extent, the whole of a
// bounded surface) or, on a torus, the smaller band. Null when neither is a plausible face.
TopoDS_Face PRCExact_FaceWithinLoops(const Handle(Geom_Surface) & surface, const std::vector<TopoDS_Wire>& wires,
                                     double tolerance, PRCExact_Why& why);

// Edges in loop order, each turned so that it starts where the previous one ends (ends within
// `tolerance` meet).
TopoDS_Wire PRCExact_LoopWire(const std::vector<TopoDS_Edge>& edges, double tolerance);

// Whether two vertices are one or lie within `tolerance`.
bool PRCExact_Touch(const TopoDS_Vertex& v, const TopoDS_Vertex& w, double tolerance);

// A face on a surface that fits `edges` (a loop, in any order and orientation), for faces whose own
// surface is not built: an approximation, close where the edges hold the face's shape (blends).
TopoDS_Face PRCExact_FilledFace(const std::vector<TopoDS_Edge>& edges, double tolerance, PRCExact_Why& why);

// The faces of `shells` sewn (within `tolerance`; when `sew` is false they are taken as they are),
// each closed shell made a solid oriented outwards and the others kept as shells: a compound of them.
// Null when `shells` holds no face.
TopoDS_Shape PRCExact_SewnSolids(const std::vector<TopoDS_Shape>& shells, double tolerance, bool sew = true);

double PRCExact_FaceArea(const TopoDS_Face& face);
// Whether the face's area is finite and positive.
bool PRCExact_HasArea(const TopoDS_Face& face);

// Parameter-space curves that do not follow their edges let a mesh run off the face: whether a
// coarse mesh leaves the face's exact box. The trial mesh is removed again. Costly (the box is an
// optimisation over the face): PRCExact_PCurvesFollowEdges says first whether there is a doubt.
bool PRCExact_MeshEscapes(const TopoDS_Face& face);
// Whether the face's parameter range covers more than two turns of a periodic surface, or is not
// finite: no face winds round its surface like that, and the mesher would discretise every turn of its
// edges (a cone face whose edge ran 240 million turns took gigabytes). Such a face escapes too.
bool PRCExact_WindsRoundItsSurface(const TopoDS_Face& face);

// Whether every edge's parameter-space curve on the face lands on the edge's 3D curve (sampled at a
// few common parameters, within 10 `tolerance` or twice the edge's): then no mesh can run off it.
bool PRCExact_PCurvesFollowEdges(const TopoDS_Face& face, double tolerance);

} // namespace quarn::internal
