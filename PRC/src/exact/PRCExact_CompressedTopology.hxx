#pragma once
// The topology of one compressed B-rep body: its vertices, edges and faces, each built the first
// time a face asks for it and shared from then on. Iso faces (PRCExact_CompressedIsoFaces.cxx) close
// a patch from two of its sides; analytic faces (PRCExact_CompressedTopology.cxx) are bounded by
// their loops. Their geometry comes from PRCExact_CompressedGeometry, their repairs from
// PRCExact_FaceRepair.

#include <PRCExact_FaceRepair.hxx> // PRCExact_Why
#include <PRCRM_CompressedBrep.hxx>

#include <BRep_Builder.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Ax1.hxx>
#include <gp_Circ.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quarn::internal {

class PRCExact_CompressedTopology
{
public:
  // Coordinates times `scale`; the body must outlive the builder.
  PRCExact_CompressedTopology(const PRCRM_CompressedBrep& body, double scale);

  // The face at `index` of the body's faces, oriented with its shell; null when it cannot be built
  // or is no plausible face (no area, a mesh that runs off it).
  TopoDS_Face Face(std::size_t index);
  // Why the last face asked for is null.
  const PRCExact_Why& Why() const { return myWhy; }

  // The edge of the curve at `index`; `hint` is the normal of the face asking, for circles whose
  // plane their ends leave open. Null when it cannot be built.
  TopoDS_Edge Edge(std::int32_t curve, const gp_Dir* hint = nullptr);

private:
  enum State : std::uint8_t { Unbuilt, Building, Built, Failed };

  // The corners of an iso face: c shared by its first two curves, a and b their far ends, d opposite c.
  struct IsoFrame {
    bool computed = false;
    bool ok = false;
    gp_Pnt c, a, b, d;
    TopoDS_Vertex va, vb, vd;
    TopoDS_Edge first, second;
    // Torus: the axis and the turn that takes c to the parallel's far end.
    gp_Ax1 axis;
    gp_Trsf turn;
    bool first_is_parallel = false;
    gp_Circ parallel, meridian;
  };

  // The decoder gives every index in range or -1; anything else is refused here all the same.
  const PRCRM_CompressedCurve* CurveAt(std::int32_t index) const;
  gp_Pnt Pnt(const PRCRM_CompressedPoint& p) const;

  TopoDS_Vertex Vertex(std::int32_t index);
  TopoDS_Vertex NewVertex(const gp_Pnt& p);
  // An edge on `curve` over [first, last] between two vertices, whose tolerances grow to cover the
  // gap to the curve (the stored points carry the writer's quantum).
  TopoDS_Edge EdgeOn(const Handle(Geom_Curve) & curve, const TopoDS_Vertex& v1, const TopoDS_Vertex& v2, double first,
                     double last);
  TopoDS_Edge CircleEdge(const gp_Circ& circle, const TopoDS_Vertex& v1, const TopoDS_Vertex& v2);
  TopoDS_Edge MakeCurveEdge(const PRCRM_CompressedCurve& c, const gp_Dir* hint);
  TopoDS_Edge MakeCircleEdge(const PRCRM_CompressedCurve& c, const gp_Dir* hint);
  TopoDS_Edge CircleEdgeBetween(const PRCRM_CompressedCurve& c, const TopoDS_Vertex& v1, const TopoDS_Vertex& v2,
                                const gp_Dir* hint);
  TopoDS_Edge MakeHermiteEdge(const PRCRM_CompressedCurve& c);

  // Analytic faces.
  TopoDS_Face AnalyticFace(const PRCRM_CompressedFace& face);
  // The first vertex of the loops, or the first not at `avoid` when given.
  std::optional<gp_Pnt> LoopVertex(const PRCRM_CompressedFace& face, const gp_Pnt* avoid = nullptr);
  // Whether every vertex of the face's loops lies on `surface`, within 10 tol or 0.5 % of the
  // surface's size: trims off their surface make no face worth keeping.
  bool LoopsFit(const Handle(Geom_Surface) & surface, const PRCRM_CompressedFace& face);
  bool IsVertexLoop(const PRCRM_CompressedLoop& loop) const;
  // A line between two vertices within tol of each other.
  bool IsPointLine(std::int32_t curve) const;

  // Iso faces.
  const IsoFrame& Frame(std::size_t faceIndex);
  // The vertex among the named curve's ends nearest `p`, when it is near.
  TopoDS_Vertex EndNear(std::int32_t curve, const gp_Pnt& p);
  TopoDS_Edge MakeImplicitEdge(const PRCRM_CompressedCurve& c);
  TopoDS_Face IsoFace(std::size_t index);
  TopoDS_Face IsoNurbsFaceAt(std::size_t index);
  TopoDS_Face IsoNurbsFace(std::size_t index);
  // The edges of a whole-surface iso NURBS face become the edges of the iso boundaries it created,
  // matched by their ends to the loop vertices (`corners`).
  void ShareTrimEdges(std::size_t index, const TopoDS_Face& built, const std::array<TopoDS_Vertex, 4>& corners);
  // A trim an iso NURBS face created, between its loop vertices (which the trim itself does not store).
  TopoDS_Edge OwnTrimEdge(const PRCRM_CompressedCurve& trim, const Handle(Geom_BSplineSurface) & surface,
                          const TopoDS_Vertex& v1, const TopoDS_Vertex& v2);
  // An iso boundary: the edge of the surface's parameter rectangle that holds both loop vertices.
  TopoDS_Edge IsoBoundaryEdge(const Handle(Geom_BSplineSurface) & surface, const TopoDS_Vertex& v1,
                              const TopoDS_Vertex& v2);
  Handle(Geom_BSplineSurface) Nurbs(std::int32_t index) const;

  void Fail(const char* stage, const char* cause) { myWhy.Set(stage, cause); }

  const PRCRM_CompressedBrep& myBody;
  const double myScale;
  const double myTolerance;
  BRep_Builder myBuilder;
  std::vector<TopoDS_Vertex> myVertices;
  std::vector<TopoDS_Edge> myEdges;
  std::vector<State> myEdgeState;
  std::vector<PRCExact_Why> myEdgeWhy; // why a failed edge failed, for every face that names it
  PRCExact_Why myWhy;
  std::vector<IsoFrame> myFrames;
  std::vector<std::int32_t> myTrimOwners;
  std::vector<TopoDS_Face> myIsoNurbs;
  std::vector<State> myIsoNurbsState;
  std::vector<PRCExact_Why> myIsoNurbsWhy;
  int myImplicitDepth = 0;
};

} // namespace quarn::internal
