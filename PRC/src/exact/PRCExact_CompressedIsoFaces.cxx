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
    Fail("edge", "implicit curves nest too deep");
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
    Fail("wire", "the first two curves share no corner");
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
      Fail("surface", "a torus patch whose sides are not two arcs");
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
      Fail("reference", "a third or fourth curve names nothing");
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
    Fail("reference", "an implicit curve of no face");
    return {};
  }
  const PRCRM_CompressedFace& face = myBody.faces[c.face];
  // A face whose numbers named nothing may hold -1 among its curves.
  if (face.broken) {
    Fail("reference", "an implicit curve of a face whose numbers name nothing");
    return {};
  }
  if (face.code != PRCRM_CFC_IsoPlane && face.code != PRCRM_CFC_IsoCylinder && face.code != PRCRM_CFC_IsoTorus) {
    Fail("edge", "an implicit curve of a face kind not built");
    return {};
  }
  const IsoFrame& f = Frame(static_cast<std::size_t>(c.face));
  if (!f.ok) {
    Fail("wire", "the implicit curve's face has no frame");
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
      Fail("edge", "an implicit line from a vertex to itself");
      return {};
    }
    BRepBuilderAPI_MakeEdge make(vx, f.vd);
    if (!make.IsDone()) {
      Fail("edge", "an implicit line between coincident vertices");
      return {};
    }
    return make.Edge();
  }
  double first = 0;
  double last = 0;
  const Handle(Geom_Curve) curve = BRep_Tool::Curve(source, first, last);
  if (curve.IsNull()) {
    Fail("edge", "the implicit curve's source has no curve");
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
      Fail("edge", "an implicit parallel on the torus axis");
      return {};
    }
    moved = new Geom_Circle(gp_Ax2(onAxis, f.parallel.Axis().Direction(), f.parallel.XAxis().Direction()), radius);
  }
  if (moved.IsNull()) {
    Fail("edge", "the implicit curve cannot be moved");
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
    Fail("wire", "the first two curves make no frame");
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
      Fail("surface", "the plane's normal is null");
      return {};
    }
    surface = new Geom_Plane(gp_Pln(f.c, *n));
  } else if (face.code == PRCRM_CFC_IsoCylinder) {
    BRepAdaptor_Curve first(f.first);
    BRepAdaptor_Curve second(f.second);
    const BRepAdaptor_Curve& arc = first.GetType() == GeomAbs_Circle ? first : second;
    if (arc.GetType() != GeomAbs_Circle) {
      Fail("surface", "a cylinder patch without an arc");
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
      Fail("surface", "a torus patch whose meridian is centred on the axis");
      return {};
    }
    surface = new Geom_ToroidalSurface(gp_Ax3(centre, f.axis.Direction(), f.parallel.XAxis().Direction()), major,
                                       f.meridian.Radius());
  }
  // Sides in loop order: first, fourth (from a), third (to b), second.
  return PRCExact_FaceWithinLoops(
      surface, {PRCExact_LoopWire({edges[0], edges[3], edges[2], edges[1]}, 10 * myTolerance)}, myTolerance, myWhy);
}

TopoDS_Edge PRCExact_CompressedTopology::IsoBoundaryEdge(const Handle(Geom_BSplineSurface) & surface,
                                                         const TopoDS_Vertex& v1, const TopoDS_Vertex& v2)
{
  if (v1.IsNull() || v2.IsNull() || v1.IsSame(v2)) {
    Fail("edge", "an iso boundary lacks its two loop vertices");
    return {};
  }
  double a = 0;
  double b = 0;
  const Handle(Geom_Curve) iso =
      PRCExact_IsoBoundaryCurve(surface, BRep_Tool::Pnt(v1), BRep_Tool::Pnt(v2), myTolerance, a, b);
  if (iso.IsNull()) {
    Fail("edge", "no side of the surface's parameter rectangle holds both ends of an iso boundary");
    return {};
  }
  return a < b ? EdgeOn(iso, v1, v2, a, b) : EdgeOn(iso, v2, v1, b, a);
}

TopoDS_Face PRCExact_CompressedTopology::IsoNurbsFaceAt(std::size_t index)
{
  if (myIsoNurbsState[index] != Unbuilt) {
    if (myIsoNurbs[index].IsNull()) {
      myWhy.Set(myIsoNurbsWhy[index]);
    }
    return myIsoNurbs[index];
  }
  myIsoNurbsState[index] = Building;
  // The face's own reason, kept for when the face itself is asked for after a neighbour built it.
  const PRCExact_Why outer = myWhy;
  myWhy = PRCExact_Why();
  TopoDS_Face face;
  try {
    face = IsoNurbsFace(index);
  } catch (const Standard_Failure&) {
    face.Nullify();
    Fail("repair", "Open CASCADE failed on the face");
  }
  if (face.IsNull()) {
    Fail("repair", "no face");
    myIsoNurbsWhy[index] = myWhy;
  }
  myWhy = outer;
  if (face.IsNull()) {
    myWhy.Set(myIsoNurbsWhy[index]);
  }
  myIsoNurbs[index] = face;
  myIsoNurbsState[index] = face.IsNull() ? Failed : Built;
  return face;
}

void PRCExact_CompressedTopology::ShareTrimEdges(std::size_t index, const TopoDS_Face& built,
                                                 const std::array<TopoDS_Vertex, 4>& corners)
{
  const PRCRM_CompressedFace& face = myBody.faces[index];
  for (int k = 0; k < 4; ++k) {
    const std::int32_t curve = face.iso_curves[k];
    const TopoDS_Vertex& from = corners[(k + 3) % 4];
    const TopoDS_Vertex& to = corners[k];
    // Lines and circles keep their own geometry: iso faces move them to make their other sides, and a
    // boundary of the surface is only near them.
    if (myEdgeState[curve] == Built || myTrimOwners[curve] != static_cast<std::int32_t>(index) || from.IsNull() ||
        to.IsNull() || myBody.curves[curve].kind != PRCRM_CompressedCurveKind::IsoBoundary) {
      continue;
    }
    const gp_Pnt p = BRep_Tool::Pnt(from);
    const gp_Pnt q = BRep_Tool::Pnt(to);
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

TopoDS_Edge PRCExact_CompressedTopology::OwnTrimEdge(const PRCRM_CompressedCurve& trim,
                                                     const Handle(Geom_BSplineSurface) & surface,
                                                     const TopoDS_Vertex& v1, const TopoDS_Vertex& v2)
{
  switch (trim.kind) {
  case PRCRM_CompressedCurveKind::IsoBoundary:
    return IsoBoundaryEdge(surface, v1, v2);
  case PRCRM_CompressedCurveKind::Line: {
    if (v1.IsNull() || v2.IsNull() || v1.IsSame(v2)) {
      Fail("edge", "a line trim lacks its two loop vertices");
      return {};
    }
    BRepBuilderAPI_MakeEdge make(v1, v2);
    if (!make.IsDone()) {
      Fail("edge", "a line trim between coincident vertices");
      return {};
    }
    return make.Edge();
  }
  case PRCRM_CompressedCurveKind::Circle:
    return CircleEdgeBetween(trim, v1, v2, nullptr);
  default:
    Fail("edge", "trim kind not built");
    return {};
  }
}

TopoDS_Face PRCExact_CompressedTopology::IsoNurbsFace(std::size_t index)
{
  const PRCRM_CompressedFace& face = myBody.faces[index];
  const Handle(Geom_BSplineSurface) surface = Nurbs(face.surface);
  if (surface.IsNull()) {
    Fail("surface", "the NURBS data make no surface");
    return {};
  }
  bool allBoundaries = true;
  std::array<bool, 4> owned{};
  for (int k = 0; k < 4; ++k) {
    const PRCRM_CompressedCurve* c = CurveAt(face.iso_curves[k]);
    if (!c) {
      Fail("reference", "a trim number names nothing");
      return {};
    }
    allBoundaries = allBoundaries && c->kind == PRCRM_CompressedCurveKind::IsoBoundary;
    owned[k] = myTrimOwners[face.iso_curves[k]] == static_cast<std::int32_t>(index);
  }
  // Trim k runs from loop vertex k - 1 to loop vertex k. The stream leaves out the vertices next to a
  // trim given by number: they are that trim's ends.
  std::array<TopoDS_Vertex, 4> corners;
  for (int k = 0; k < 4; ++k) {
    corners[k] = Vertex(face.loop_vertices[k]);
  }
  std::vector<TopoDS_Edge> edges(4);
  for (int k = 0; k < 4; ++k) {
    if (!owned[k]) {
      edges[k] = Edge(face.iso_curves[k]);
      if (edges[k].IsNull()) {
        return {};
      }
    }
  }
  // A trim by number with one corner known takes its other end as the other corner. With neither
  // known, its direction is the one its neighbours fit best: a created circle keeps its radius from
  // its known corner, another side is taken to be the shorter. Trims with a known corner go first.
  const auto sideMisfit = [&](int side, const gp_Pnt& a, const TopoDS_Vertex& b) {
    if (b.IsNull()) {
      return 0.0;
    }
    const PRCRM_CompressedCurve& c = myBody.curves[face.iso_curves[side]];
    const gp_Pnt q = BRep_Tool::Pnt(b);
    if (owned[side] && c.kind == PRCRM_CompressedCurveKind::Circle && !c.particular) {
      const gp_Pnt centre = Pnt(c.centre);
      return std::abs(a.Distance(centre) - q.Distance(centre));
    }
    return a.Distance(q);
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (int k = 0; k < 4; ++k) {
      const int before = (k + 3) % 4;
      if (owned[k] || (!corners[before].IsNull() && !corners[k].IsNull())) {
        continue;
      }
      TopoDS_Vertex s, e;
      TopExp::Vertices(edges[k], s, e);
      if (!corners[before].IsNull() || !corners[k].IsNull()) {
        const TopoDS_Vertex& known = corners[before].IsNull() ? corners[k] : corners[before];
        const TopoDS_Vertex& other = PRCExact_Touch(s, known, 10 * myTolerance) ? e : s;
        (corners[before].IsNull() ? corners[before] : corners[k]) = other;
      } else if (pass == 1) {
        const gp_Pnt ps = BRep_Tool::Pnt(s);
        const gp_Pnt pe = BRep_Tool::Pnt(e);
        // Trim k - 1 ends at corner k - 1, trim k + 1 starts at corner k.
        const double forward =
            sideMisfit(before, ps, corners[(k + 2) % 4]) + sideMisfit((k + 1) % 4, pe, corners[(k + 1) % 4]);
        const double backward =
            sideMisfit(before, pe, corners[(k + 2) % 4]) + sideMisfit((k + 1) % 4, ps, corners[(k + 1) % 4]);
        corners[before] = forward <= backward ? s : e;
        corners[k] = forward <= backward ? e : s;
      }
    }
  }
  // The loop vertices sit at the corners of the surface's parameter rectangle in the files (most
  // within a tenth of tol, the rest within 20 tol): the patch is then the whole surface.
  bool atCorners = true;
  {
    double u0, u1, v0, v1;
    surface->Bounds(u0, u1, v0, v1);
    const gp_Pnt rectangle[4] = {surface->Value(u0, v0), surface->Value(u1, v0), surface->Value(u1, v1),
                                 surface->Value(u0, v1)};
    for (const TopoDS_Vertex& v : corners) {
      if (v.IsNull()) {
        continue;
      }
      const gp_Pnt p = BRep_Tool::Pnt(v);
      double nearest = p.Distance(rectangle[0]);
      for (const gp_Pnt& c : rectangle) {
        nearest = std::min(nearest, p.Distance(c));
      }
      atCorners = atCorners && nearest <= 20 * myTolerance;
    }
  }
  TopoDS_Face result;
  if (allBoundaries || atCorners) {
    result = PRCExact_BoundedFace(surface, PRCExact_UVBounds(), myTolerance);
    if (result.IsNull()) {
      Fail("surface", "Open CASCADE makes no face of the whole surface");
      return {};
    }
    ShareTrimEdges(index, result, corners);
  }
  // The trims this face created, as edges of their own for the faces that name them (those of a whole
  // surface that its own edges did not give), and as the loop of a trimmed face.
  for (int k = 0; k < 4; ++k) {
    const std::int32_t curve = face.iso_curves[k];
    if (!owned[k] || myEdgeState[curve] == Built) {
      edges[k] = owned[k] ? myEdges[curve] : edges[k];
      continue;
    }
    const PRCExact_Why outer = myWhy;
    myWhy = PRCExact_Why();
    edges[k] = OwnTrimEdge(myBody.curves[curve], surface, corners[(k + 3) % 4], corners[k]);
    if (edges[k].IsNull()) {
      Fail("edge", "the trim makes no edge");
      myEdgeWhy[curve] = myWhy;
      myEdgeState[curve] = Failed;
    } else {
      myEdges[curve] = edges[k];
      myEdgeState[curve] = Built;
    }
    myWhy = outer;
    if (edges[k].IsNull() && result.IsNull()) {
      myWhy.Set(myEdgeWhy[curve]);
      return {};
    }
  }
  if (!result.IsNull()) {
    return result;
  }
  return PRCExact_FaceWithinLoops(surface, {PRCExact_LoopWire(edges, 10 * myTolerance)}, myTolerance, myWhy);
}

} // namespace quarn::internal
