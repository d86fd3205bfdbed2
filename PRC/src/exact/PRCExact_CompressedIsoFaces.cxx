#include <PRCExact_CompressedTopology.hxx>

#include <PRCExact_CompressedGeometry.hxx>
#include <PRCExact_FaceRepair.hxx>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <Geom_Circle.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax3.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <array>

namespace quarn::internal {

namespace {

// Implicit curves name the first two curves of their face, which may be implicit curves of other
// faces: the chain is bounded.
constexpr int MaxImplicitDepth = 64;

} // namespace

const PRCExact_CompressedTopology::IsoFrame& PRCExact_CompressedTopology::Frame(std::size_t faceIndex)
{
  IsoFrame& f = myFrames[faceIndex];
  if (f.computed) {
    return f;
  }
  f.computed = true;
  if (++myImplicitDepth > MaxImplicitDepth) {
    --myImplicitDepth;
    return f;
  }
  const PRCRM_CompressedFace& face = myBody.faces[faceIndex];
  f.first = Edge(face.iso_curves[0]);
  f.second = Edge(face.iso_curves[1]);
  --myImplicitDepth;
  if (f.first.IsNull() || f.second.IsNull()) {
    return f;
  }
  TopoDS_Vertex a1, a2, b1, b2;
  TopExp::Vertices(f.first, a1, a2);
  TopExp::Vertices(f.second, b1, b2);
  // The shared corner: the same vertex, or else the nearest pair of ends.
  const TopoDS_Vertex* pairs[4][2] = {{&a1, &b1}, {&a1, &b2}, {&a2, &b1}, {&a2, &b2}};
  int best = -1;
  double bestDistance = 0;
  for (int k = 0; k < 4; ++k) {
    const double d =
        pairs[k][0]->IsSame(*pairs[k][1]) ? -1 : BRep_Tool::Pnt(*pairs[k][0]).Distance(BRep_Tool::Pnt(*pairs[k][1]));
    if (best < 0 || d < bestDistance) {
      best = k;
      bestDistance = d;
    }
  }
  if (bestDistance > 10 * myTolerance) {
    return f;
  }
  const TopoDS_Vertex& vc = *pairs[best][0];
  f.va = pairs[best][0] == &a1 ? a2 : a1;
  f.vb = pairs[best][1] == &b1 ? b2 : b1;
  f.c = BRep_Tool::Pnt(vc);
  f.a = BRep_Tool::Pnt(f.va);
  f.b = BRep_Tool::Pnt(f.vb);
  if (face.code == PRCRM_CFC_IsoTorus) {
    BRepAdaptor_Curve first(f.first);
    BRepAdaptor_Curve second(f.second);
    if (first.GetType() != GeomAbs_Circle || second.GetType() != GeomAbs_Circle) {
      return f;
    }
    f.first_is_parallel = face.major_radius;
    f.parallel = f.first_is_parallel ? first.Circle() : second.Circle();
    f.meridian = f.first_is_parallel ? second.Circle() : first.Circle();
    f.axis = f.parallel.Axis();
    const gp_Pnt parallelEnd = f.first_is_parallel ? f.a : f.b;
    const gp_Pnt meridianEnd = f.first_is_parallel ? f.b : f.a;
    const double angle = ElCLib::Parameter(f.parallel, parallelEnd) - ElCLib::Parameter(f.parallel, f.c);
    f.turn.SetRotation(f.axis, angle);
    f.d = meridianEnd.Transformed(f.turn);
  } else {
    f.d = gp_Pnt(f.a.XYZ() + f.b.XYZ() - f.c.XYZ());
  }
  if (face.corner >= 0) {
    f.vd = Vertex(face.corner);
  } else {
    const PRCRM_CompressedCurve* third = CurveAt(face.iso_curves[2]);
    const PRCRM_CompressedCurve* fourth = CurveAt(face.iso_curves[3]);
    if (!third || !fourth) {
      return f;
    }
    if (third->kind != PRCRM_CompressedCurveKind::Implicit) {
      f.vd = EndNear(face.iso_curves[2], f.d);
    } else if (fourth->kind != PRCRM_CompressedCurveKind::Implicit) {
      f.vd = EndNear(face.iso_curves[3], f.d);
    }
    if (f.vd.IsNull()) {
      f.vd = NewVertex(f.d);
    }
  }
  f.ok = true;
  return f;
}

TopoDS_Vertex PRCExact_CompressedTopology::EndNear(std::int32_t curve, const gp_Pnt& p)
{
  const TopoDS_Edge e = Edge(curve);
  if (e.IsNull()) {
    return {};
  }
  TopoDS_Vertex v1, v2;
  TopExp::Vertices(e, v1, v2);
  const double d1 = BRep_Tool::Pnt(v1).Distance(p);
  const double d2 = BRep_Tool::Pnt(v2).Distance(p);
  const TopoDS_Vertex& v = d1 <= d2 ? v1 : v2;
  return std::min(d1, d2) <= 10 * myTolerance ? v : TopoDS_Vertex();
}

// The third side is the first curve moved to the far end of the second, the fourth the second
// moved to the far end of the first: translated on planes and cylinders; on a torus the meridian
// turns about the axis and the parallel becomes the parallel through the far end.
TopoDS_Edge PRCExact_CompressedTopology::MakeImplicitEdge(const PRCRM_CompressedCurve& c)
{
  if (c.face < 0 || static_cast<std::size_t>(c.face) >= myBody.faces.size()) {
    return {};
  }
  const PRCRM_CompressedFace& face = myBody.faces[c.face];
  // A face whose numbers named nothing may hold -1 among its curves.
  if (face.broken) {
    return {};
  }
  if (face.code != PRCRM_CFC_IsoPlane && face.code != PRCRM_CFC_IsoCylinder && face.code != PRCRM_CFC_IsoTorus) {
    return {};
  }
  const IsoFrame& f = Frame(static_cast<std::size_t>(c.face));
  if (!f.ok) {
    return {};
  }
  const bool third = c.side == 2;
  const TopoDS_Edge& source = third ? f.first : f.second;
  // The moved curve runs from the other curve's far end (x) to d; the source from c to its far end.
  const TopoDS_Vertex& vx = third ? f.vb : f.va;
  const gp_Pnt x = third ? f.b : f.a;
  BRepAdaptor_Curve adaptor(source);
  if (adaptor.GetType() == GeomAbs_Line) {
    if (vx.IsSame(f.vd)) {
      return {};
    }
    BRepBuilderAPI_MakeEdge make(vx, f.vd);
    return make.IsDone() ? make.Edge() : TopoDS_Edge();
  }
  double first = 0;
  double last = 0;
  const Handle(Geom_Curve) curve = BRep_Tool::Curve(source, first, last);
  if (curve.IsNull()) {
    return {};
  }
  Handle(Geom_Curve) moved;
  const bool sourceIsParallel = third == f.first_is_parallel;
  if (face.code != PRCRM_CFC_IsoTorus) {
    gp_Trsf shift;
    shift.SetTranslation(gp_Vec(f.c, x));
    moved = Handle(Geom_Curve)::DownCast(curve->Transformed(shift));
  } else if (!sourceIsParallel) {
    moved = Handle(Geom_Curve)::DownCast(curve->Transformed(f.turn));
  } else {
    // The parallel through x: same axis and x direction, so its parameters are the source's.
    const gp_Pnt onAxis = ElCLib::Value(ElCLib::Parameter(gp_Lin(f.axis), x), gp_Lin(f.axis));
    const double radius = onAxis.Distance(x);
    if (radius <= Precision::Confusion()) {
      return {};
    }
    moved = new Geom_Circle(gp_Ax2(onAxis, f.parallel.Axis().Direction(), f.parallel.XAxis().Direction()), radius);
  }
  if (moved.IsNull()) {
    return {};
  }
  // The source's first end is c or its far end: the moved curve's first end is then x or d.
  const bool startsAtCorner = curve->Value(first).Distance(f.c) <= curve->Value(last).Distance(f.c);
  return startsAtCorner ? EdgeOn(moved, vx, f.vd, first, last) : EdgeOn(moved, f.vd, vx, first, last);
}

TopoDS_Face PRCExact_CompressedTopology::IsoFace(std::size_t index)
{
  const PRCRM_CompressedFace& face = myBody.faces[index];
  const IsoFrame& f = Frame(index);
  if (!f.ok) {
    return {};
  }
  std::vector<TopoDS_Edge> edges;
  for (std::int32_t curve : face.iso_curves) {
    edges.push_back(Edge(curve));
    if (edges.back().IsNull()) {
      return {};
    }
  }
  Handle(Geom_Surface) surface;
  if (face.code == PRCRM_CFC_IsoPlane) {
    const std::optional<gp_Dir> n = PRCExact_CompressedPlaneNormal(face);
    if (!n) {
      return {};
    }
    surface = new Geom_Plane(gp_Pln(f.c, *n));
  } else if (face.code == PRCRM_CFC_IsoCylinder) {
    BRepAdaptor_Curve first(f.first);
    BRepAdaptor_Curve second(f.second);
    const BRepAdaptor_Curve& arc = first.GetType() == GeomAbs_Circle ? first : second;
    if (arc.GetType() != GeomAbs_Circle) {
      return {};
    }
    const gp_Circ circle = arc.Circle();
    surface = new Geom_CylindricalSurface(gp_Ax3(circle.Position()), circle.Radius());
  } else {
    const gp_Pnt m = f.meridian.Location();
    const gp_Lin axis(f.axis);
    const gp_Pnt centre = ElCLib::Value(ElCLib::Parameter(axis, m), axis);
    const double major = centre.Distance(m);
    if (major <= Precision::Confusion()) {
      return {};
    }
    surface = new Geom_ToroidalSurface(gp_Ax3(centre, f.axis.Direction(), f.parallel.XAxis().Direction()), major,
                                       f.meridian.Radius());
  }
  // Sides in loop order: first, fourth (from a), third (to b), second.
  return PRCExact_FaceWithinLoops(
      surface, {PRCExact_LoopWire({edges[0], edges[3], edges[2], edges[1]}, 10 * myTolerance)}, myTolerance);
}

TopoDS_Edge PRCExact_CompressedTopology::IsoBoundaryEdge(const Handle(Geom_BSplineSurface) & surface,
                                                         const TopoDS_Vertex& v1, const TopoDS_Vertex& v2)
{
  if (v1.IsNull() || v2.IsNull() || v1.IsSame(v2)) {
    return {};
  }
  double a = 0;
  double b = 0;
  const Handle(Geom_Curve) iso =
      PRCExact_IsoBoundaryCurve(surface, BRep_Tool::Pnt(v1), BRep_Tool::Pnt(v2), myTolerance, a, b);
  if (iso.IsNull()) {
    return {};
  }
  return a < b ? EdgeOn(iso, v1, v2, a, b) : EdgeOn(iso, v2, v1, b, a);
}

TopoDS_Face PRCExact_CompressedTopology::IsoNurbsFaceAt(std::size_t index)
{
  if (myIsoNurbsState[index] != Unbuilt) {
    return myIsoNurbs[index];
  }
  myIsoNurbsState[index] = Building;
  TopoDS_Face face;
  try {
    face = IsoNurbsFace(myBody.faces[index]);
  } catch (const Standard_Failure&) {
    face.Nullify();
  }
  myIsoNurbs[index] = face;
  myIsoNurbsState[index] = face.IsNull() ? Failed : Built;
  return face;
}

void PRCExact_CompressedTopology::ShareTrimEdges(const PRCRM_CompressedFace& face, const TopoDS_Face& built)
{
  for (int k = 0; k < 4; ++k) {
    const std::int32_t curve = face.iso_curves[k];
    const std::int32_t from = face.loop_vertices[(k + 3) % 4];
    const std::int32_t to = face.loop_vertices[k];
    if (curve < 0 || static_cast<std::size_t>(curve) >= myEdges.size() || myEdgeState[curve] == Built ||
        myTrimOwners[curve] < 0 || &myBody.faces[myTrimOwners[curve]] != &face || from < 0 || to < 0 ||
        static_cast<std::size_t>(std::max(from, to)) >= myBody.vertices.size()) {
      continue;
    }
    const gp_Pnt p = Pnt(myBody.vertices[from]);
    const gp_Pnt q = Pnt(myBody.vertices[to]);
    for (TopExp_Explorer e(built, TopAbs_EDGE); e.More(); e.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
      if (BRep_Tool::Degenerated(edge)) {
        continue;
      }
      TopoDS_Vertex v1, v2;
      TopExp::Vertices(edge, v1, v2);
      const gp_Pnt a = BRep_Tool::Pnt(v1);
      const gp_Pnt b = BRep_Tool::Pnt(v2);
      const double near = 20 * myTolerance;
      if ((a.Distance(p) <= near && b.Distance(q) <= near) || (a.Distance(q) <= near && b.Distance(p) <= near)) {
        myEdges[curve] = edge;
        myEdgeState[curve] = Built;
        break;
      }
    }
  }
}

TopoDS_Face PRCExact_CompressedTopology::IsoNurbsFace(const PRCRM_CompressedFace& face)
{
  const Handle(Geom_BSplineSurface) surface = Nurbs(face.surface);
  if (surface.IsNull()) {
    return {};
  }
  bool allBoundaries = true;
  for (std::int32_t curve : face.iso_curves) {
    const PRCRM_CompressedCurve* c = CurveAt(curve);
    if (!c) {
      return {};
    }
    allBoundaries = allBoundaries && c->kind == PRCRM_CompressedCurveKind::IsoBoundary;
  }
  // The loop vertices sit at the corners of the surface's parameter rectangle in the files (most
  // within a tenth of tol, the rest within 20 tol): the patch is then the whole surface.
  bool atCorners = true;
  {
    double u0, u1, v0, v1;
    surface->Bounds(u0, u1, v0, v1);
    const gp_Pnt rectangle[4] = {surface->Value(u0, v0), surface->Value(u1, v0), surface->Value(u1, v1),
                                 surface->Value(u0, v1)};
    for (std::int32_t v : face.loop_vertices) {
      if (v < 0 || static_cast<std::size_t>(v) >= myBody.vertices.size()) {
        continue;
      }
      const gp_Pnt p = Pnt(myBody.vertices[v]);
      double nearest = p.Distance(rectangle[0]);
      for (const gp_Pnt& c : rectangle) {
        nearest = std::min(nearest, p.Distance(c));
      }
      atCorners = atCorners && nearest <= 20 * myTolerance;
    }
  }
  if (allBoundaries || atCorners) {
    TopoDS_Face whole = PRCExact_BoundedFace(surface, PRCExact_UVBounds(), myTolerance);
    if (whole.IsNull()) {
      return {};
    }
    ShareTrimEdges(face, whole);
    return whole;
  }
  // Trim k runs from loop vertex k - 1 to loop vertex k; a vertex left out of the stream is an
  // end of the neighbouring trim given by number.
  std::array<TopoDS_Vertex, 4> corners;
  for (int k = 0; k < 4; ++k) {
    corners[k] = Vertex(face.loop_vertices[k]);
  }
  std::vector<TopoDS_Edge> edges(4);
  for (int k = 0; k < 4; ++k) {
    const PRCRM_CompressedCurve& trim = myBody.curves[face.iso_curves[k]];
    if (trim.kind != PRCRM_CompressedCurveKind::IsoBoundary) {
      edges[k] = Edge(face.iso_curves[k]);
      if (edges[k].IsNull()) {
        return {};
      }
      TopoDS_Vertex s, e;
      TopExp::Vertices(edges[k], s, e);
      for (int end : {(k + 3) % 4, k}) {
        if (corners[end].IsNull()) {
          const TopoDS_Vertex& other = end == k ? corners[(k + 3) % 4] : corners[k];
          corners[end] = !other.IsNull() && PRCExact_Touch(s, other, 10 * myTolerance) ? e : s;
        }
      }
    }
  }
  for (int k = 0; k < 4; ++k) {
    if (edges[k].IsNull()) {
      edges[k] = IsoBoundaryEdge(surface, corners[(k + 3) % 4], corners[k]);
      if (edges[k].IsNull()) {
        return {};
      }
    }
  }
  return PRCExact_FaceWithinLoops(surface, {PRCExact_LoopWire(edges, 10 * myTolerance)}, myTolerance);
}

} // namespace quarn::internal
