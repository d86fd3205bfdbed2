/*
 * Builds Open CASCADE topology from a compressed B-rep body, on request. Face picks a builder by
 * face code, then refuses results with no area or a runaway mesh. For an analytic face,
 * AnalyticFace makes the surface, asks Edge for each loop curve and hands the wires on for
 * trimming. Edge and Vertex cache by number, so faces that name the same curve share one edge and
 * its end vertices. Failure travels as a null shape with its reason in myWhy, which Face clears on
 * entry and Edge saves and restores. The constructor must settle the trim owners first, because
 * Edge consults them before it builds.
 */
#include <PRCExact_CompressedTopology.hxx>

#include <PRCExact_CompressedGeometry.hxx>
#include <PRCExact_FaceRepair.hxx>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <ElCLib.hxx>
#include <Geom_Circle.hxx>
#include <Precision.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>
#include <cmath>

namespace quarn::internal {

// The tolerance is the body's own in scaled units, but not below Precision::Confusion (1e-7). A
// stored 1e-5 at scale 0.001 would give 1e-8, for instance, so 1e-7 is used. The absolute values
// keep it positive under a negative scale.
PRCExact_CompressedTopology::PRCExact_CompressedTopology(const PRCRM_CompressedBrep& body, double scale)
    : myBody(body), myScale(scale), myTolerance(std::max(std::abs(body.tolerance * scale), Precision::Confusion())),
      myVertices(body.vertices.size()), myEdges(body.curves.size()), myEdgeState(body.curves.size(), Unbuilt),
      myEdgeWhy(body.curves.size()), myFrames(body.faces.size()), myTrimOwners(body.curves.size(), -1),
      myIsoNurbs(body.faces.size()), myIsoNurbsState(body.faces.size(), Unbuilt), myIsoNurbsWhy(body.faces.size())
{
  // The trims an iso NURBS face created (not named by number) run between its loop vertices; other
  // faces that name them get the edges of that face. A curve can only be named after it was read, so
  // the first face in stream order (shell by shell, iso faces first) that holds a trim created it.
  std::vector<std::size_t> stream;
  stream.reserve(body.faces.size());
  for (const PRCRM_CompressedConnex& connex : body.connexes) {
    for (const PRCRM_CompressedShell& shell : connex.shells) {
      const std::size_t first = stream.size();
      // The second test stops a shell whose count runs past the face list. A face that no shell
      // lists never enters the stream, so it can own no trim.
      for (std::uint32_t i = 0; i < shell.face_count && shell.first_face + i < body.faces.size(); ++i) {
        stream.push_back(shell.first_face + i);
      }
      // Sorts just the faces this shell added, so the order of the shells themselves stays. Faces
      // with equal stream_index keep their order.
      std::stable_sort(
          stream.begin() + static_cast<std::ptrdiff_t>(first), stream.end(),
          [&](std::size_t a, std::size_t b) { return body.faces[a].stream_index < body.faces[b].stream_index; });
    }
  }
  std::vector<bool> claimed(body.curves.size(), false);
  for (const std::size_t f : stream) {
    const PRCRM_CompressedFace& face = body.faces[f];
    if (face.code != PRCRM_CFC_IsoNurbs) {
      continue;
    }
    for (int k = 0; k < 4; ++k) {
      const std::int32_t curve = face.iso_curves[k];
      // The range tests come first because they guard the lookup in claimed. A curve claimed by an
      // earlier face is left alone, so the first face in the stream wins.
      if (curve < 0 || static_cast<std::size_t>(curve) >= body.curves.size() || claimed[curve]) {
        continue;
      }
      // Side k runs from loop vertex k-1 to loop vertex k, counted round the four: side 0 goes
      // from vertex 3 to vertex 0, side 2 from 1 to 2. A line or circle counts as created only
      // when it is stored in that direction; an iso boundary counts without a look at its ends.
      const PRCRM_CompressedCurve& c = body.curves[curve];
      const bool created =
          c.kind == PRCRM_CompressedCurveKind::IsoBoundary ||
          ((c.kind == PRCRM_CompressedCurveKind::Line || c.kind == PRCRM_CompressedCurveKind::Circle) &&
           c.start == face.loop_vertices[(k + 3) % 4] && c.end == face.loop_vertices[k]);
      if (created) {
        // Set for a broken face too, so that a later face naming the curve does not become its
        // owner. With the owner left at -1, Edge goes straight to MakeCurveEdge, which refuses an
        // iso boundary.
        claimed[curve] = true;
        // A face whose numbers named nothing builds nothing, its trims included.
        myTrimOwners[curve] = face.broken ? -1 : static_cast<std::int32_t>(f);
      }
    }
  }
}

// The index must be below the number of faces. The reason is cleared first, so Why speaks only of
// the latest call. The area is tested before the trial mesh, and the orientation is applied last,
// to a face that has passed both.
TopoDS_Face PRCExact_CompressedTopology::Face(std::size_t index)
{
  const PRCRM_CompressedFace& face = myBody.faces[index];
  myWhy = PRCExact_Why();
  if (face.broken) {
    Fail("reference", "a vertex or curve number names nothing");
    return {};
  }
  TopoDS_Face result;
  try {
    switch (face.code) {
    case PRCRM_CFC_IsoPlane:
    case PRCRM_CFC_IsoCylinder:
    case PRCRM_CFC_IsoTorus:
      result = IsoFace(index);
      break;
    case PRCRM_CFC_IsoNurbs:
      result = IsoNurbsFaceAt(index);
      break;
    case PRCRM_CFC_Plane:
    case PRCRM_CFC_Cylinder:
    case PRCRM_CFC_Torus:
    case PRCRM_CFC_Sphere:
    case PRCRM_CFC_Cone:
    case PRCRM_CFC_Nurbs:
      result = AnalyticFace(face);
      break;
    default:
      // Iso spheres and cones occur in no file; generic faces hold surfaces of the plain bodies.
      Fail("surface", "face kind not built");
      return {};
    }
  } catch (const Standard_Failure&) {
    Fail("repair", "Open CASCADE failed on the face");
    return {};
  }
  if (result.IsNull()) {
    Fail("repair", "no face");
    return {};
  }
  if (!PRCExact_HasArea(result)) {
    Fail("zero area", "the face has no area");
    return {};
  }
  // The trial mesh costs more than the face; on an elementary surface, curves that follow their
  // edges leave no doubt. On a NURBS surface loops that follow their edges can still bound the wrong
  // region (Battery-indicator-panel's fillet corners), and the mesh decides.
  const bool nurbs = face.code == PRCRM_CFC_Nurbs || face.code == PRCRM_CFC_IsoNurbs;
  // The order of the tests saves work: planes skip the mesh outright, a cylinder is meshed only
  // when its parameter curves stray from its edges, and a NURBS face goes to the mesh without that
  // comparison.
  if (face.code != PRCRM_CFC_Plane && face.code != PRCRM_CFC_IsoPlane &&
      (nurbs || !PRCExact_PCurvesFollowEdges(result, myTolerance)) && PRCExact_MeshEscapes(result)) {
    Fail("mesh", "a trial mesh runs off the face's box");
    return {};
  }
  // Reverse flips the orientation of this local value only; another TopoDS_Face on the same
  // underlying shape keeps its own.
  if (!face.orientation_with_shell) {
    result.Reverse();
  }
  return result;
}

// Runs each curve through Unbuilt, Building and then Built or Failed, and both end states are
// final. The hint therefore counts only for the call that builds the edge: a later face with
// another normal gets the same edge, or the same failure, back.
TopoDS_Edge PRCExact_CompressedTopology::Edge(std::int32_t curve, const gp_Dir* hint)
{
  if (curve < 0 || static_cast<std::size_t>(curve) >= myEdges.size()) {
    return {};
  }
  switch (myEdgeState[curve]) {
  case Built:
    return myEdges[curve];
  case Failed:
    myWhy.Set(myEdgeWhy[curve]);
    return {};
  // Building stands only while MakeCurveEdge runs for this curve, so meeting it here means the
  // construction has come back to its own start. Without this stop the recursion would not end.
  case Building:
    Fail("edge", "the curve is deduced from itself");
    return {};
  default:
    break;
  }
  // The owning face is built first because it can supply this edge from its own surface. Its
  // reason is put aside and restored, so that a failure of the owner is not reported as that of
  // the face now being built. If the owner leaves the curve unbuilt, it is built below like any
  // other.
  if (myTrimOwners[curve] >= 0) {
    const PRCExact_Why outer = myWhy;
    IsoNurbsFaceAt(static_cast<std::size_t>(myTrimOwners[curve]));
    myWhy = outer;
    if (myEdgeState[curve] == Built) {
      return myEdges[curve];
    }
    if (myEdgeState[curve] == Failed) {
      myWhy.Set(myEdgeWhy[curve]);
      return {};
    }
  }
  myEdgeState[curve] = Building;
  // The edge's own reason, kept for every face that names it.
  const PRCExact_Why outer = myWhy;
  // Starts from an empty reason, so that what is stored in myEdgeWhy concerns this edge alone and
  // not an earlier trouble of the asking face.
  myWhy = PRCExact_Why();
  TopoDS_Edge edge;
  try {
    edge = MakeCurveEdge(myBody.curves[curve], hint);
  } catch (const Standard_Failure&) {
    edge.Nullify();
    Fail("edge", "Open CASCADE failed on the curve");
  }
  if (edge.IsNull()) {
    Fail("edge", "the curve makes no edge");
    myEdgeWhy[curve] = myWhy;
  }
  // The asking face gets its own reason back first and hears of the edge only if the edge failed.
  myWhy = outer;
  if (edge.IsNull()) {
    myWhy.Set(myEdgeWhy[curve]);
  }
  myEdgeState[curve] = edge.IsNull() ? Failed : Built;
  myEdges[curve] = edge;
  return edge;
}

const PRCRM_CompressedCurve* PRCExact_CompressedTopology::CurveAt(std::int32_t index) const
{
  return index >= 0 && static_cast<std::size_t>(index) < myBody.curves.size() ? &myBody.curves[index] : nullptr;
}

gp_Pnt PRCExact_CompressedTopology::Pnt(const PRCRM_CompressedPoint& p) const
{
  return gp_Pnt(p.x * myScale, p.y * myScale, p.z * myScale);
}

// Made at the first request and then reused, so edges that name the same number share one vertex
// and IsSame holds between their ends. Two numbers at the same point still give two different
// vertices. An index out of range gives a null vertex, which the edge builders test for.
TopoDS_Vertex PRCExact_CompressedTopology::Vertex(std::int32_t index)
{
  if (index < 0 || static_cast<std::size_t>(index) >= myVertices.size()) {
    return {};
  }
  if (myVertices[index].IsNull()) {
    myBuilder.MakeVertex(myVertices[index], Pnt(myBody.vertices[index]), myTolerance);
  }
  return myVertices[index];
}

// The vertex is not entered in myVertices, so each call gives a separate one, even at the same
// point.
TopoDS_Vertex PRCExact_CompressedTopology::NewVertex(const gp_Pnt& p)
{
  TopoDS_Vertex v;
  myBuilder.MakeVertex(v, p, myTolerance);
  return v;
}

TopoDS_Edge PRCExact_CompressedTopology::EdgeOn(const Handle(Geom_Curve) & curve, const TopoDS_Vertex& v1,
                                                const TopoDS_Vertex& v2, double first, double last)
{
  if (v1.IsNull() || v2.IsNull()) {
    Fail("edge", "an end vertex is missing");
    return {};
  }
  // Written as a negation so that a NaN bound is refused along with an empty or reversed range.
  if (!(last > first)) {
    Fail("edge", "the curve's range is empty");
    return {};
  }
  const double gap1 = curve->Value(first).Distance(BRep_Tool::Pnt(v1));
  const double gap2 = curve->Value(last).Distance(BRep_Tool::Pnt(v2));
  // Gaps up to ten tolerances are bridged and larger ones refused: at a tolerance of 1e-7, an end
  // 5e-7 off the curve passes and one 2e-6 off fails.
  if (gap1 > 10 * myTolerance || gap2 > 10 * myTolerance) {
    Fail("edge", "an end vertex lies off the curve");
    return {};
  }
  // Widens the vertex to 1 % more than the gap, so 5e-7 becomes 5.05e-7. This must come before
  // MakeEdge, which checks the ends against the curve. The vertex is shared, so the wider
  // tolerance holds for the other edges that meet there too.
  if (gap1 >= BRep_Tool::Tolerance(v1)) {
    myBuilder.UpdateVertex(v1, gap1 * 1.01);
  }
  if (gap2 >= BRep_Tool::Tolerance(v2)) {
    myBuilder.UpdateVertex(v2, gap2 * 1.01);
  }
  BRepBuilderAPI_MakeEdge make(curve, v1, v2, first, last);
  if (!make.IsDone()) {
    Fail("edge", "Open CASCADE makes no edge of the curve");
    return {};
  }
  return make.Edge();
}

// The arc runs from v1 to v2 in the circle's own sense, so the direction of its axis decides which
// of the two arcs results. From 3π/2 to π/2, the end moves on by a turn to 5π/2, which gives the
// half circle through angle 0. One shared vertex, or two at the same angle, gives a whole turn.
TopoDS_Edge PRCExact_CompressedTopology::CircleEdge(const gp_Circ& circle, const TopoDS_Vertex& v1,
                                                    const TopoDS_Vertex& v2)
{
  const double first = ElCLib::Parameter(circle, BRep_Tool::Pnt(v1));
  double last = ElCLib::Parameter(circle, BRep_Tool::Pnt(v2));
  if (v1.IsSame(v2) || last <= first + Precision::PConfusion()) {
    last += 2 * M_PI;
  }
  return EdgeOn(new Geom_Circle(circle), v1, v2, first, last);
}

TopoDS_Edge PRCExact_CompressedTopology::MakeCurveEdge(const PRCRM_CompressedCurve& c, const gp_Dir* hint)
{
  switch (c.kind) {
  case PRCRM_CompressedCurveKind::Line: {
    const TopoDS_Vertex v1 = Vertex(c.start);
    const TopoDS_Vertex v2 = Vertex(c.end);
    if (v1.IsNull() || v2.IsNull()) {
      Fail("edge", "a line lacks an end vertex");
      return {};
    }
    // A loop of just one such line is dropped by AnalyticFace before it gets here; inside a longer
    // loop it arrives here and fails.
    if (v1.IsSame(v2)) {
      Fail("edge", "a line from a vertex to itself");
      return {};
    }
    BRepBuilderAPI_MakeEdge make(v1, v2);
    if (!make.IsDone()) {
      Fail("edge", "a line between coincident vertices");
      return {};
    }
    return make.Edge();
  }
  case PRCRM_CompressedCurveKind::Circle:
    return MakeCircleEdge(c, hint);
  case PRCRM_CompressedCurveKind::Hermite:
    return MakeHermiteEdge(c);
  case PRCRM_CompressedCurveKind::Implicit:
    return MakeImplicitEdge(c);
  default:
    // Composite curves occur in no file; iso boundaries are built by their face.
    Fail("edge", c.kind == PRCRM_CompressedCurveKind::IsoBoundary ? "an iso boundary named outside its face"
                                                                  : "curve kind not built");
    return {};
  }
}

TopoDS_Edge PRCExact_CompressedTopology::MakeCircleEdge(const PRCRM_CompressedCurve& c, const gp_Dir* hint)
{
  return CircleEdgeBetween(c, Vertex(c.start), Vertex(c.end), hint);
}

// Takes the end vertices apart from the curve, so a caller can supply ends that the curve does not
// store. A particular curve that is not full brings its own range; otherwise the circle is worked
// out from the ends, the hint and whether both ends are one vertex, and CircleEdge finds the
// range.
TopoDS_Edge PRCExact_CompressedTopology::CircleEdgeBetween(const PRCRM_CompressedCurve& c, const TopoDS_Vertex& v1,
                                                           const TopoDS_Vertex& v2, const gp_Dir* hint)
{
  if (v1.IsNull() || v2.IsNull()) {
    Fail("edge", "a circle lacks an end vertex");
    return {};
  }
  const gp_Pnt s = BRep_Tool::Pnt(v1);
  const gp_Pnt e = BRep_Tool::Pnt(v2);
  if (c.particular && !c.full) {
    const Handle(Geom_TrimmedCurve) arc = PRCExact_CompressedArc(c, s, e, myScale);
    if (arc.IsNull()) {
      Fail("edge", "an arc's three points make no circle");
      return {};
    }
    // The untrimmed circle goes in with the arc's bounds, because EdgeOn sets the range itself.
    return EdgeOn(arc->BasisCurve(), v1, v2, arc->FirstParameter(), arc->LastParameter());
  }
  const std::optional<gp_Circ> circle = PRCExact_CompressedCircle(c, s, e, v1.IsSame(v2), hint, myScale);
  if (!circle) {
    Fail("edge", "a circle's centre and ends leave its plane open");
    return {};
  }
  return CircleEdge(*circle, v1, v2);
}

TopoDS_Edge PRCExact_CompressedTopology::MakeHermiteEdge(const PRCRM_CompressedCurve& c)
{
  const TopoDS_Vertex v1 = Vertex(c.start);
  const TopoDS_Vertex v2 = Vertex(c.end);
  if (v1.IsNull() || v2.IsNull()) {
    Fail("edge", "a Hermite curve lacks an end vertex");
    return {};
  }
  const Handle(Geom_BSplineCurve) curve =
      PRCExact_CompressedHermite(c, BRep_Tool::Pnt(v1), BRep_Tool::Pnt(v2), myScale);
  if (curve.IsNull()) {
    Fail("edge", "a Hermite curve's points make no curve");
    return {};
  }
  return EdgeOn(curve, v1, v2, curve->FirstParameter(), curve->LastParameter());
}

// Only a negative index is caught, so the caller must pass -1 or a number within the surface list.
// The result is not kept here; each call asks for the surface again.
Handle(Geom_BSplineSurface) PRCExact_CompressedTopology::Nurbs(std::int32_t index) const
{
  if (index < 0) {
    return {};
  }
  return PRCExact_CompressedNurbs(myBody.surfaces[index], myScale);
}

// Returns a scaled position and creates no vertex. Curves that name no valid end are passed over,
// and an empty result means that no loop offers a usable point.
std::optional<gp_Pnt> PRCExact_CompressedTopology::LoopVertex(const PRCRM_CompressedFace& face, const gp_Pnt* avoid)
{
  for (const PRCRM_CompressedLoop& loop : face.loops) {
    for (std::int32_t curve : loop.curves) {
      const PRCRM_CompressedCurve* c = CurveAt(curve);
      if (!c) {
        continue;
      }
      for (std::int32_t v : {c->start, c->end}) {
        if (v >= 0 && static_cast<std::size_t>(v) < myBody.vertices.size()) {
          const gp_Pnt p = Pnt(myBody.vertices[v]);
          if (!avoid || p.Distance(*avoid) > myTolerance) {
            return p;
          }
        }
      }
    }
  }
  return std::nullopt;
}

bool PRCExact_CompressedTopology::LoopsFit(const Handle(Geom_Surface) & surface, const PRCRM_CompressedFace& face)
{
  Handle(ShapeAnalysis_Surface) analysis = new ShapeAnalysis_Surface(surface);
  const Bnd_Box& box = analysis->GetBoxUF();
  // The larger limit wins. A surface whose box has a diagonal of 100 allows 0.5, while a very
  // small one, or one with a void box, falls back to ten tolerances.
  const double allowed = std::max(10 * myTolerance, box.IsVoid() ? 0 : 0.005 * std::sqrt(box.SquareExtent()));
  for (const PRCRM_CompressedLoop& loop : face.loops) {
    for (std::int32_t curve : loop.curves) {
      const PRCRM_CompressedCurve* c = CurveAt(curve);
      if (!c) {
        return false;
      }
      for (std::int32_t v : {c->start, c->end}) {
        if (v >= 0 && static_cast<std::size_t>(v) < myBody.vertices.size()) {
          // Called for its side effect: the projection records the distance that Gap returns next.
          // Only the ends of the curves are measured, not their course in between.
          analysis->ValueOfUV(Pnt(myBody.vertices[v]), myTolerance);
          if (analysis->Gap() > allowed) {
            return false;
          }
        }
      }
    }
  }
  return true;
}

bool PRCExact_CompressedTopology::IsPointLine(std::int32_t curve) const
{
  const PRCRM_CompressedCurve* c = CurveAt(curve);
  // A line with equal vertex numbers is excluded, since IsVertexLoop deals with that case. This
  // one is about two different numbers whose scaled points coincide.
  if (!c || c->kind != PRCRM_CompressedCurveKind::Line || c->start < 0 || c->end < 0 || c->start == c->end ||
      static_cast<std::size_t>(std::max(c->start, c->end)) >= myBody.vertices.size()) {
    return false;
  }
  return Pnt(myBody.vertices[c->start]).Distance(Pnt(myBody.vertices[c->end])) <= myTolerance;
}

bool PRCExact_CompressedTopology::IsVertexLoop(const PRCRM_CompressedLoop& loop) const
{
  const PRCRM_CompressedCurve* c = loop.curves.size() == 1 ? CurveAt(loop.curves[0]) : nullptr;
  return c && c->kind == PRCRM_CompressedCurveKind::Line && c->start == c->end;
}

// Works in a fixed order: surface, then edges, then wires, then the trimmed face. The surface
// comes first because building it may also yield the normal that the circles among the edges need.
// A single missing edge gives up the whole face.
TopoDS_Face PRCExact_CompressedTopology::AnalyticFace(const PRCRM_CompressedFace& face)
{
  Handle(Geom_Surface) surface;
  // Filled in by PRCExact_CompressedAnalyticSurface where it applies. It stays empty for NURBS
  // surfaces, and Edge then gets a null hint.
  std::optional<gp_Dir> hint;
  if (face.code == PRCRM_CFC_Nurbs) {
    const Handle(Geom_BSplineSurface) nurbs = Nurbs(face.surface);
    if (nurbs.IsNull()) {
      Fail("surface", "the NURBS data make no surface");
      return {};
    }
    // With no loops to trim it, the whole surface is the face. This must come before LoopsFit and
    // the general refusal of untrimmed faces below, which is thus left to the analytic kinds.
    if (!face.trimmed) {
      const TopoDS_Face whole = PRCExact_BoundedFace(nurbs, PRCExact_UVBounds(), myTolerance);
      if (whole.IsNull()) {
        Fail("surface", "Open CASCADE makes no face of the whole surface");
      }
      return whole;
    }
    if (!LoopsFit(nurbs, face)) {
      Fail("trimming", "a loop vertex lies off the surface");
      return {};
    }
    surface = nurbs;
  } else {
    // A cone's vertex is taken away from its apex; a torus needs none.
    const gp_Pnt apex = Pnt(face.second_point);
    std::optional<gp_Pnt> vertex;
    if (face.code != PRCRM_CFC_Torus) {
      vertex = LoopVertex(face, face.code == PRCRM_CFC_Cone ? &apex : nullptr);
    }
    surface = PRCExact_CompressedAnalyticSurface(face, vertex, myScale, hint);
    if (surface.IsNull()) {
      Fail("surface", vertex || face.code == PRCRM_CFC_Torus ? "the stored values make no surface"
                                                             : "no loop vertex places the surface");
      return {};
    }
  }
  if (!face.trimmed) {
    Fail("surface", "an untrimmed analytic face has no extent");
    return {};
  }
  std::vector<TopoDS_Wire> wires;
  for (const PRCRM_CompressedLoop& loop : face.loops) {
    // A loop of one line from a vertex to itself marks a pole or an apex: the surface closes there.
    if (IsVertexLoop(loop)) {
      continue;
    }
    std::vector<TopoDS_Edge> edges;
    for (std::int32_t curve : loop.curves) {
      if (IsPointLine(curve)) {
        continue; // two vertices at one point: the loop closes without it
      }
      edges.push_back(Edge(curve, hint ? &*hint : nullptr));
      if (edges.back().IsNull()) {
        return {};
      }
    }
    // A loop made up only of point lines leaves no edges and adds no wire. The joining tolerance
    // is the same ten tolerances that EdgeOn allows between an end and its curve.
    if (!edges.empty()) {
      wires.push_back(PRCExact_LoopWire(edges, 10 * myTolerance));
    }
  }
  if (wires.empty()) {
    Fail("wire", "no loop but vertex loops");
    return {};
  }
  return PRCExact_FaceWithinLoops(surface, wires, myTolerance, myWhy);
}

} // namespace quarn::internal
