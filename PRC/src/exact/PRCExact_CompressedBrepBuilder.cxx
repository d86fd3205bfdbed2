#include <PRCExact_CompressedBrepBuilder.hxx>

#include <Base_Logger.hxx>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <ElCLib.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Poly_Triangulation.hxx>
#include <Precision.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_Wire.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax3.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <optional>
#include <sstream>
#include <vector>

namespace quarn::internal {

namespace {

const char* const FaceKindNames[PRCRM_CFC_Count] = {"",
                                                    "",
                                                    "iso plane",
                                                    "iso cylinder",
                                                    "iso torus",
                                                    "iso sphere",
                                                    "iso cone",
                                                    "iso NURBS",
                                                    "analytic plane",
                                                    "analytic cylinder",
                                                    "analytic torus",
                                                    "analytic sphere",
                                                    "analytic cone",
                                                    "analytic NURBS",
                                                    "analytic generic"};

// Implicit curves name the first two curves of their face, which may be implicit curves of other
// faces: the chain is bounded.
constexpr int MaxImplicitDepth = 64;

class Builder
{
public:
  Builder(const PRCRM_CompressedBrep& body, double scale)
      : myBody(body), myScale(scale), myTolerance(std::max(std::abs(body.tolerance * scale), Precision::Confusion())),
        myVertices(body.vertices.size()), myEdges(body.curves.size()), myEdgeState(body.curves.size(), Unbuilt),
        myFrames(body.faces.size()), myTrimOwners(body.curves.size(), -1), myIsoNurbs(body.faces.size()),
        myIsoNurbsState(body.faces.size(), Unbuilt)
  {
    // The trims an iso NURBS face created (not named by number) run between its loop vertices; other
    // faces that name them get the edges of that face.
    for (std::size_t f = 0; f < body.faces.size(); ++f) {
      const PRCRM_CompressedFace& face = body.faces[f];
      if (face.code != PRCRM_CFC_IsoNurbs || face.broken) {
        continue;
      }
      for (int k = 0; k < 4; ++k) {
        const std::int32_t curve = face.iso_curves[k];
        if (curve < 0 || static_cast<std::size_t>(curve) >= body.curves.size() || myTrimOwners[curve] >= 0) {
          continue;
        }
        const PRCRM_CompressedCurve& c = body.curves[curve];
        const bool created =
            c.kind == PRCRM_CompressedCurveKind::IsoBoundary ||
            ((c.kind == PRCRM_CompressedCurveKind::Line || c.kind == PRCRM_CompressedCurveKind::Circle) &&
             c.start == face.loop_vertices[(k + 3) % 4] && c.end == face.loop_vertices[k]);
        if (created) {
          myTrimOwners[curve] = static_cast<std::int32_t>(f);
        }
      }
    }
  }

  TopoDS_Face Face(std::size_t index)
  {
    const PRCRM_CompressedFace& face = myBody.faces[index];
    if (face.broken) {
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
        return {};
      }
    } catch (const Standard_Failure&) {
      return {};
    }
    if (result.IsNull() || !HasArea(result)) {
      return {};
    }
    if (face.code != PRCRM_CFC_Plane && face.code != PRCRM_CFC_IsoPlane && MeshEscapes(result)) {
      return {};
    }
    if (!face.orientation_with_shell) {
      result.Reverse();
    }
    return result;
  }

  TopoDS_Edge Edge(std::int32_t curve, const gp_Dir* hint = nullptr)
  {
    if (curve < 0 || static_cast<std::size_t>(curve) >= myEdges.size()) {
      return {};
    }
    switch (myEdgeState[curve]) {
    case Built:
      return myEdges[curve];
    case Failed:
    case Building:
      return {};
    default:
      break;
    }
    if (myTrimOwners[curve] >= 0) {
      IsoNurbsFaceAt(static_cast<std::size_t>(myTrimOwners[curve]));
      if (myEdgeState[curve] == Built) {
        return myEdges[curve];
      }
    }
    myEdgeState[curve] = Building;
    TopoDS_Edge edge;
    try {
      edge = MakeCurveEdge(myBody.curves[curve], hint);
    } catch (const Standard_Failure&) {
      edge.Nullify();
    }
    myEdgeState[curve] = edge.IsNull() ? Failed : Built;
    myEdges[curve] = edge;
    return edge;
  }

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
  const PRCRM_CompressedCurve* CurveAt(std::int32_t index) const
  {
    return index >= 0 && static_cast<std::size_t>(index) < myBody.curves.size() ? &myBody.curves[index] : nullptr;
  }

  gp_Pnt Pnt(const PRCRM_CompressedPoint& p) const { return gp_Pnt(p.x * myScale, p.y * myScale, p.z * myScale); }

  static std::optional<gp_Dir> Direction(const gp_XYZ& v)
  {
    if (v.Modulus() <= gp::Resolution() || !std::isfinite(v.Modulus())) {
      return std::nullopt;
    }
    return gp_Dir(v);
  }

  static std::optional<gp_Dir> Direction(const PRCRM_CompressedPoint& p) { return Direction(gp_XYZ(p.x, p.y, p.z)); }

  TopoDS_Vertex Vertex(std::int32_t index)
  {
    if (index < 0 || static_cast<std::size_t>(index) >= myVertices.size()) {
      return {};
    }
    if (myVertices[index].IsNull()) {
      myBuilder.MakeVertex(myVertices[index], Pnt(myBody.vertices[index]), myTolerance);
    }
    return myVertices[index];
  }

  TopoDS_Vertex NewVertex(const gp_Pnt& p)
  {
    TopoDS_Vertex v;
    myBuilder.MakeVertex(v, p, myTolerance);
    return v;
  }

  // An edge on `curve` over [first, last] between two vertices, whose tolerances grow to cover the
  // gap to the curve (the stored points carry the writer's quantum).
  TopoDS_Edge EdgeOn(const Handle(Geom_Curve) & curve, const TopoDS_Vertex& v1, const TopoDS_Vertex& v2, double first,
                     double last)
  {
    if (v1.IsNull() || v2.IsNull() || !(last > first)) {
      return {};
    }
    const double gap1 = curve->Value(first).Distance(BRep_Tool::Pnt(v1));
    const double gap2 = curve->Value(last).Distance(BRep_Tool::Pnt(v2));
    if (gap1 > 10 * myTolerance || gap2 > 10 * myTolerance) {
      return {};
    }
    if (gap1 >= BRep_Tool::Tolerance(v1)) {
      myBuilder.UpdateVertex(v1, gap1 * 1.01);
    }
    if (gap2 >= BRep_Tool::Tolerance(v2)) {
      myBuilder.UpdateVertex(v2, gap2 * 1.01);
    }
    BRepBuilderAPI_MakeEdge make(curve, v1, v2, first, last);
    return make.IsDone() ? make.Edge() : TopoDS_Edge();
  }

  TopoDS_Edge CircleEdge(const gp_Circ& circle, const TopoDS_Vertex& v1, const TopoDS_Vertex& v2)
  {
    const double first = ElCLib::Parameter(circle, BRep_Tool::Pnt(v1));
    double last = ElCLib::Parameter(circle, BRep_Tool::Pnt(v2));
    if (v1.IsSame(v2) || last <= first + Precision::PConfusion()) {
      last += 2 * M_PI;
    }
    return EdgeOn(new Geom_Circle(circle), v1, v2, first, last);
  }

  TopoDS_Edge MakeCurveEdge(const PRCRM_CompressedCurve& c, const gp_Dir* hint)
  {
    switch (c.kind) {
    case PRCRM_CompressedCurveKind::Line: {
      const TopoDS_Vertex v1 = Vertex(c.start);
      const TopoDS_Vertex v2 = Vertex(c.end);
      if (v1.IsNull() || v2.IsNull() || v1.IsSame(v2)) {
        return {};
      }
      BRepBuilderAPI_MakeEdge make(v1, v2);
      return make.IsDone() ? make.Edge() : TopoDS_Edge();
    }
    case PRCRM_CompressedCurveKind::Circle:
      return MakeCircleEdge(c, hint);
    case PRCRM_CompressedCurveKind::Hermite:
      return MakeHermiteEdge(c);
    case PRCRM_CompressedCurveKind::Implicit:
      return MakeImplicitEdge(c);
    default:
      // Composite curves occur in no file; iso boundaries are built by their face.
      return {};
    }
  }

  TopoDS_Edge MakeCircleEdge(const PRCRM_CompressedCurve& c, const gp_Dir* hint)
  {
    const TopoDS_Vertex v1 = Vertex(c.start);
    const TopoDS_Vertex v2 = Vertex(c.end);
    if (v1.IsNull() || v2.IsNull()) {
      return {};
    }
    const gp_Pnt s = BRep_Tool::Pnt(v1);
    const gp_Pnt e = BRep_Tool::Pnt(v2);
    if (c.particular && !c.full) {
      GC_MakeArcOfCircle arc(s, Pnt(c.middle), e);
      if (!arc.IsDone()) {
        return {};
      }
      const Handle(Geom_TrimmedCurve)& trimmed = arc.Value();
      return EdgeOn(trimmed->BasisCurve(), v1, v2, trimmed->FirstParameter(), trimmed->LastParameter());
    }
    const gp_Pnt centre = Pnt(c.centre);
    const gp_XYZ u = s.XYZ() - centre.XYZ();
    const double radius = u.Modulus();
    if (radius <= Precision::Confusion()) {
      return {};
    }
    std::optional<gp_Dir> normal;
    if (c.particular) {
      normal = Direction(c.normal);
    } else if (!v1.IsSame(v2)) {
      const gp_XYZ w = e.XYZ() - centre.XYZ();
      const gp_XYZ n = u.Crossed(w);
      // Start and end on opposite sides of the centre leave the plane to the face's surface.
      if (n.Modulus() > 1e-9 * radius * w.Modulus()) {
        normal = gp_Dir(c.more_than_half ? n.Reversed() : n);
      }
    }
    if (!normal && hint) {
      normal = *hint;
    }
    if (!normal) {
      return {};
    }
    // The x axis must be orthogonal to the normal: the start point's direction projected.
    const gp_XYZ x = u - normal->XYZ() * u.Dot(normal->XYZ());
    const std::optional<gp_Dir> xdir = Direction(x);
    if (!xdir) {
      return {};
    }
    return CircleEdge(gp_Circ(gp_Ax2(centre, *normal, *xdir), radius), v1, v2);
  }

  // The stored inner points are increments, each from the point before (in the files they turn
  // steadily from the start tangent to the end one); their quantum is not the one of compressed
  // points (tol / 2 rather than tol / 100 where checked), so they are scaled to land on the end
  // vertex, the last increment taken as the one before it. The curve runs through the points; the
  // tangents' scale is not known well enough to shape the spans.
  TopoDS_Edge MakeHermiteEdge(const PRCRM_CompressedCurve& c)
  {
    const TopoDS_Vertex v1 = Vertex(c.start);
    const TopoDS_Vertex v2 = Vertex(c.end);
    if (v1.IsNull() || v2.IsNull()) {
      return {};
    }
    const gp_Pnt start = BRep_Tool::Pnt(v1);
    const gp_Pnt end = BRep_Tool::Pnt(v2);
    std::vector<gp_XYZ> sums{gp_XYZ(0, 0, 0)};
    for (const PRCRM_CompressedPoint& p : c.inner_points) {
      sums.push_back(sums.back() + gp_XYZ(p.x, p.y, p.z));
    }
    double k = 0;
    if (!c.inner_points.empty()) {
      const PRCRM_CompressedPoint& last = c.inner_points.back();
      const gp_XYZ total = sums.back() + gp_XYZ(last.x, last.y, last.z);
      const double norm = total.SquareModulus();
      k = norm > 0 ? (end.XYZ() - start.XYZ()).Dot(total) / norm : 0;
    }
    std::vector<gp_Pnt> points{start};
    if (k > 0 && std::isfinite(k)) {
      for (std::size_t i = 1; i < sums.size(); ++i) {
        const gp_Pnt q(start.XYZ() + sums[i] * k);
        if (q.Distance(points.back()) > Precision::Confusion()) {
          points.push_back(q);
        }
      }
    }
    if (end.Distance(points.back()) > Precision::Confusion()) {
      points.push_back(end);
    }
    if (points.size() < 2) {
      return {};
    }
    Handle(TColgp_HArray1OfPnt) array = new TColgp_HArray1OfPnt(1, static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
      array->SetValue(static_cast<int>(i) + 1, points[i]);
    }
    GeomAPI_Interpolate interpolate(array, false, Precision::Confusion());
    interpolate.Perform();
    if (!interpolate.IsDone()) {
      return {};
    }
    const Handle(Geom_BSplineCurve)& curve = interpolate.Curve();
    return EdgeOn(curve, v1, v2, curve->FirstParameter(), curve->LastParameter());
  }

  static bool Touch(const TopoDS_Vertex& v, const TopoDS_Vertex& w, double tolerance)
  {
    return v.IsSame(w) || BRep_Tool::Pnt(v).Distance(BRep_Tool::Pnt(w)) <= tolerance;
  }

  // The vertex among the named curve's ends nearest `p`, when it is near.
  TopoDS_Vertex EndNear(std::int32_t curve, const gp_Pnt& p)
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

  const IsoFrame& Frame(std::size_t faceIndex)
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

  // The third side is the first curve moved to the far end of the second, the fourth the second
  // moved to the far end of the first: translated on planes and cylinders; on a torus the meridian
  // turns about the axis and the parallel becomes the parallel through the far end.
  TopoDS_Edge MakeImplicitEdge(const PRCRM_CompressedCurve& c)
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

  // Edges in loop order, each turned so that it starts where the previous one ends.
  TopoDS_Wire Wire(const std::vector<TopoDS_Edge>& edges)
  {
    TopoDS_Wire wire;
    myBuilder.MakeWire(wire);
    const double tolerance = 10 * myTolerance;
    TopoDS_Vertex previousEnd;
    for (std::size_t i = 0; i < edges.size(); ++i) {
      TopoDS_Edge e = edges[i];
      TopoDS_Vertex v1, v2;
      TopExp::Vertices(e, v1, v2, true);
      if (i == 0) {
        if (edges.size() > 1) {
          TopoDS_Vertex n1, n2;
          TopExp::Vertices(edges[1], n1, n2, true);
          if (!Touch(v2, n1, tolerance) && !Touch(v2, n2, tolerance)) {
            e.Reverse();
          }
        }
      } else if (!Touch(v1, previousEnd, tolerance) && Touch(v2, previousEnd, tolerance)) {
        e.Reverse();
      }
      TopExp::Vertices(e, v1, v2, true);
      previousEnd = v2;
      myBuilder.Add(wire, e);
    }
    return wire;
  }

  // On an open surface the faces bounded by the loops keep within a few times the loops' extent; a
  // region far larger is the rest of the surface, left when the repairs took an inner loop for outer.
  TopoDS_Face FaceOn(const Handle(Geom_Surface) & surface, const std::vector<TopoDS_Wire>& wires)
  {
    TopoDS_Face face = RepairedFace(surface, wires, false);
    if (face.IsNull()) {
      return face;
    }
    // Two parallels split a torus into two bands, either of which the loops bound: the face is
    // taken to be the smaller (blends and fillets), since the loop flags do not say.
    if (!Handle(Geom_ToroidalSurface)::DownCast(surface).IsNull()) {
      const TopoDS_Face other = RepairedFace(surface, wires, true);
      return !other.IsNull() && HasArea(other) && Area(other) < Area(face) ? other : face;
    }
    if (surface->IsUClosed() && surface->IsVClosed()) {
      return face;
    }
    Bnd_Box box;
    for (const TopoDS_Wire& w : wires) {
      BRepBndLib::Add(w, box);
    }
    double limit = box.IsVoid() ? 0 : 4 * box.SquareExtent();
    // A bounded surface: no face on it is larger than the whole of it.
    if (!Handle(Geom_BSplineSurface)::DownCast(surface).IsNull()) {
      BRepBuilderAPI_MakeFace whole(surface, myTolerance);
      limit = whole.IsDone() ? 1.01 * Area(whole.Face()) : 0;
    }
    const double area = Area(face);
    if (area > 0 && area <= limit) {
      return face;
    }
    face = RepairedFace(surface, wires, true);
    const double reversedArea = face.IsNull() ? 0 : Area(face);
    return reversedArea > 0 && reversedArea <= limit ? face : TopoDS_Face();
  }

  TopoDS_Face RepairedFace(const Handle(Geom_Surface) & surface, const std::vector<TopoDS_Wire>& wires, bool reversed)
  {
    TopoDS_Face face;
    myBuilder.MakeFace(face, surface, myTolerance);
    for (const TopoDS_Wire& w : wires) {
      myBuilder.Add(face, reversed ? TopoDS::Wire(w.Reversed()) : w);
    }
    ShapeFix_Face fix(face);
    fix.SetPrecision(myTolerance);
    // The loops' own orientation flags are not known to mean inner or outer: the repair decides.
    fix.FixOrientationMode() = reversed ? 0 : 1;
    // Crashes in this Open CASCADE version on some cone faces; degenerate poles are rare in these bodies.
    fix.FixPeriodicDegeneratedMode() = 0;
    // Its search for self-intersecting loops recurses without bound on hostile parameter-space curves
    // (seconds per face); the file's own loops do not intersect themselves.
    fix.FixWireTool()->FixSelfIntersectionMode() = 0;
    fix.Perform();
    if (!reversed) {
      fix.FixOrientation();
    }
    return fix.Face();
  }

  static double Area(const TopoDS_Face& face)
  {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(face, props);
    return props.Mass();
  }

  // Parameter-space curves that do not follow their edges let a mesh run off the face: a coarse
  // mesh must stay within the face's exact box. The trial mesh is removed again.
  static bool MeshEscapes(const TopoDS_Face& face)
  {
    Bnd_Box exact;
    BRepBndLib::AddOptimal(face, exact, false, false);
    if (exact.IsVoid()) {
      return true;
    }
    const double size = std::sqrt(exact.SquareExtent());
    bool escapes = false;
    {
      BRepMesh_IncrementalMesh mesh(face, 0.02 * size, false, 0.5, false);
      TopLoc_Location location;
      const Handle(Poly_Triangulation) triangulation = BRep_Tool::Triangulation(face, location);
      if (!triangulation.IsNull()) {
        exact.Enlarge(0.1 * size);
        for (int i = 1; i <= triangulation->NbNodes() && !escapes; ++i) {
          escapes = exact.IsOut(triangulation->Node(i).Transformed(location.Transformation()));
        }
      }
    }
    BRepTools::Clean(face);
    return escapes;
  }

  static bool HasArea(const TopoDS_Face& face)
  {
    const double area = Area(face);
    return std::isfinite(area) && area > 0;
  }

  TopoDS_Face IsoFace(std::size_t index)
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
      const std::optional<gp_Dir> n = PlaneNormal(face);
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
    return FaceOn(surface, {Wire({edges[0], edges[3], edges[2], edges[1]})});
  }

  static std::optional<gp_Dir> PlaneNormal(const PRCRM_CompressedFace& face)
  {
    const double rest = 1 - face.nx * face.nx - face.ny * face.ny;
    const double z = rest > 0 ? std::sqrt(rest) : 0;
    return Direction(gp_XYZ(face.nx, face.ny, face.positive_z ? z : -z));
  }

  // Knot values from their stored form, or nothing when they do not increase.
  static std::optional<std::vector<double>> Knots(PRCRM_CompressedKnotForm form, const std::vector<double>& values,
                                                  std::size_t count)
  {
    std::vector<double> knots(count);
    switch (form) {
    case PRCRM_CompressedKnotForm::Uniform:
      for (std::size_t i = 0; i < count; ++i) {
        knots[i] = static_cast<double>(i) / static_cast<double>(count - 1);
      }
      break;
    case PRCRM_CompressedKnotForm::UnknownForm: {
      // The stored values are the lengths of the first intervals; the last knot is 1.
      double sum = 0;
      knots[0] = 0;
      for (std::size_t i = 0; i + 2 < count; ++i) {
        sum += values[i];
        knots[i + 1] = sum;
      }
      knots[count - 1] = 1;
      break;
    }
    case PRCRM_CompressedKnotForm::PseudoUniform:
      for (std::size_t i = 0; i < count; ++i) {
        knots[i] = values[0] + (values[1] - values[0]) * static_cast<double>(i) / static_cast<double>(count - 1);
      }
      break;
    case PRCRM_CompressedKnotForm::Stored:
      knots[0] = 0;
      for (std::size_t i = 0; i + 2 < count; ++i) {
        knots[i + 1] = values[i];
      }
      knots[count - 1] = 1;
      break;
    }
    for (std::size_t i = 1; i < count; ++i) {
      if (!(knots[i] > knots[i - 1])) {
        return std::nullopt;
      }
    }
    return knots;
  }

  Handle(Geom_BSplineSurface) Nurbs(std::int32_t index)
  {
    if (index < 0) {
      return {};
    }
    const PRCRM_CompressedNurbs& s = myBody.surfaces[index];
    const std::size_t ku = s.multiplicities_u.size();
    const std::size_t kv = s.multiplicities_v.size();
    const auto maxDegree = static_cast<std::uint32_t>(Geom_BSplineSurface::MaxDegree());
    if (ku < 2 || kv < 2 || s.degree_u < 1 || s.degree_v < 1 || s.degree_u > maxDegree || s.degree_v > maxDegree) {
      return {};
    }
    const auto knotsU = Knots(s.knot_form_u, s.knot_values_u, ku);
    const auto knotsV = Knots(s.knot_form_v, s.knot_values_v, kv);
    if (!knotsU || !knotsV) {
      return {};
    }
    const int nu = static_cast<int>(s.pole_count_u);
    const int nv = static_cast<int>(s.pole_count_v);
    TColgp_Array2OfPnt poles(1, nu, 1, nv);
    TColStd_Array2OfReal weights(1, nu, 1, nv);
    for (int i = 0; i < nu; ++i) {
      for (int j = 0; j < nv; ++j) {
        const std::size_t k = static_cast<std::size_t>(i) * s.pole_count_v + static_cast<std::size_t>(j);
        poles.SetValue(i + 1, j + 1, Pnt(s.poles[k]));
        const double w = s.rational ? s.weights[k] : 1;
        if (!(w > 0) || !std::isfinite(w)) {
          return {};
        }
        weights.SetValue(i + 1, j + 1, w);
      }
    }
    TColStd_Array1OfReal uk(1, static_cast<int>(ku));
    TColStd_Array1OfReal vk(1, static_cast<int>(kv));
    TColStd_Array1OfInteger um(1, static_cast<int>(ku));
    TColStd_Array1OfInteger vm(1, static_cast<int>(kv));
    for (std::size_t i = 0; i < ku; ++i) {
      uk.SetValue(static_cast<int>(i) + 1, (*knotsU)[i]);
      um.SetValue(static_cast<int>(i) + 1, static_cast<int>(s.multiplicities_u[i]));
    }
    for (std::size_t i = 0; i < kv; ++i) {
      vk.SetValue(static_cast<int>(i) + 1, (*knotsV)[i]);
      vm.SetValue(static_cast<int>(i) + 1, static_cast<int>(s.multiplicities_v[i]));
    }
    return new Geom_BSplineSurface(poles, weights, uk, vk, um, vm, static_cast<int>(s.degree_u),
                                   static_cast<int>(s.degree_v));
  }

  // An iso boundary: the edge of the surface's parameter rectangle that holds both loop vertices.
  TopoDS_Edge IsoBoundaryEdge(const Handle(Geom_BSplineSurface) & surface, const TopoDS_Vertex& v1,
                              const TopoDS_Vertex& v2)
  {
    if (v1.IsNull() || v2.IsNull() || v1.IsSame(v2)) {
      return {};
    }
    double u0, u1, v0, v1p;
    surface->Bounds(u0, u1, v0, v1p);
    Handle(ShapeAnalysis_Surface) analysis = new ShapeAnalysis_Surface(surface);
    const gp_Pnt2d p = analysis->ValueOfUV(BRep_Tool::Pnt(v1), myTolerance);
    const gp_Pnt2d q = analysis->ValueOfUV(BRep_Tool::Pnt(v2), myTolerance);
    const double eu = 1e-6 * (u1 - u0);
    const double ev = 1e-6 * (v1p - v0);
    Handle(Geom_Curve) iso;
    double a = 0;
    double b = 0;
    for (double u : {u0, u1}) {
      if (iso.IsNull() && std::abs(p.X() - u) <= eu && std::abs(q.X() - u) <= eu) {
        iso = surface->UIso(u);
        a = p.Y();
        b = q.Y();
      }
    }
    for (double v : {v0, v1p}) {
      if (iso.IsNull() && std::abs(p.Y() - v) <= ev && std::abs(q.Y() - v) <= ev) {
        iso = surface->VIso(v);
        a = p.X();
        b = q.X();
      }
    }
    if (iso.IsNull()) {
      return {};
    }
    return a < b ? EdgeOn(iso, v1, v2, a, b) : EdgeOn(iso, v2, v1, b, a);
  }

  TopoDS_Face IsoNurbsFaceAt(std::size_t index)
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

  // The edges of a whole-surface iso NURBS face become the edges of the trims it created, matched by
  // their ends to the loop vertices.
  void ShareTrimEdges(const PRCRM_CompressedFace& face, const TopoDS_Face& built)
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

  TopoDS_Face IsoNurbsFace(const PRCRM_CompressedFace& face)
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
      BRepBuilderAPI_MakeFace make(surface, myTolerance);
      if (!make.IsDone()) {
        return {};
      }
      ShareTrimEdges(face, make.Face());
      return make.Face();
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
            corners[end] = !other.IsNull() && Touch(s, other, 10 * myTolerance) ? e : s;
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
    return FaceOn(surface, {Wire(edges)});
  }

  // The first vertex of the loops, or the first not at `avoid` when given.
  std::optional<gp_Pnt> LoopVertex(const PRCRM_CompressedFace& face, const gp_Pnt* avoid = nullptr)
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

  // Whether every vertex of the face's loops lies on `surface`, within 10 tol or 0.5 % of the
  // surface's size: trims off their surface make no face worth keeping.
  bool LoopsFit(const Handle(Geom_Surface) & surface, const PRCRM_CompressedFace& face)
  {
    Handle(ShapeAnalysis_Surface) analysis = new ShapeAnalysis_Surface(surface);
    const Bnd_Box& box = analysis->GetBoxUF();
    const double allowed = std::max(10 * myTolerance, box.IsVoid() ? 0 : 0.005 * std::sqrt(box.SquareExtent()));
    for (const PRCRM_CompressedLoop& loop : face.loops) {
      for (std::int32_t curve : loop.curves) {
        const PRCRM_CompressedCurve* c = CurveAt(curve);
        if (!c) {
          return false;
        }
        for (std::int32_t v : {c->start, c->end}) {
          if (v >= 0 && static_cast<std::size_t>(v) < myBody.vertices.size()) {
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

  bool IsVertexLoop(const PRCRM_CompressedLoop& loop) const
  {
    const PRCRM_CompressedCurve* c = loop.curves.size() == 1 ? CurveAt(loop.curves[0]) : nullptr;
    return c && c->kind == PRCRM_CompressedCurveKind::Line && c->start == c->end;
  }

  TopoDS_Face AnalyticFace(const PRCRM_CompressedFace& face)
  {
    Handle(Geom_Surface) surface;
    std::optional<gp_Dir> hint;
    switch (face.code) {
    case PRCRM_CFC_Plane: {
      hint = PlaneNormal(face);
      const auto p = LoopVertex(face);
      if (!hint || !p) {
        return {};
      }
      surface = new Geom_Plane(gp_Pln(*p, *hint));
      break;
    }
    case PRCRM_CFC_Cylinder: {
      hint = Direction(face.second_point);
      const auto p = LoopVertex(face);
      if (!hint || !p) {
        return {};
      }
      const gp_Lin axis(Pnt(face.first_point), *hint);
      const double radius = axis.Distance(*p);
      if (radius <= Precision::Confusion()) {
        return {};
      }
      surface = new Geom_CylindricalSurface(gp_Ax3(Pnt(face.first_point), *hint), radius);
      break;
    }
    case PRCRM_CFC_Cone: {
      const gp_Pnt apex = Pnt(face.second_point);
      hint = Direction(Pnt(face.first_point).XYZ() - apex.XYZ());
      const auto p = LoopVertex(face, &apex);
      if (!hint || !p) {
        return {};
      }
      const gp_Vec toVertex(apex, *p);
      double angle = toVertex.Angle(gp_Vec(*hint));
      gp_Dir axis = *hint;
      if (angle > M_PI / 2) {
        angle = M_PI - angle;
        axis.Reverse();
      }
      if (angle <= Precision::Angular() || angle >= M_PI / 2 - Precision::Angular()) {
        return {};
      }
      surface = new Geom_ConicalSurface(gp_Ax3(apex, axis), angle, 0);
      break;
    }
    case PRCRM_CFC_Sphere: {
      const gp_Pnt centre = Pnt(face.first_point);
      const auto p = LoopVertex(face);
      if (!p || p->Distance(centre) <= Precision::Confusion()) {
        return {};
      }
      surface = new Geom_SphericalSurface(gp_Ax3(centre, gp::DZ()), p->Distance(centre));
      break;
    }
    case PRCRM_CFC_Torus: {
      const gp_XYZ x(face.second_point.x, face.second_point.y, face.second_point.z);
      const gp_XYZ y(face.y_axis.x, face.y_axis.y, face.y_axis.z);
      const auto z = Direction(x.Crossed(y));
      const auto xd = Direction(x);
      if (!z || !xd) {
        return {};
      }
      // The lengths of the two axes are the radii.
      surface = new Geom_ToroidalSurface(gp_Ax3(Pnt(face.first_point), *z, *xd), x.Modulus() * myScale,
                                         y.Modulus() * myScale);
      break;
    }
    default: {
      const Handle(Geom_BSplineSurface) nurbs = Nurbs(face.surface);
      if (nurbs.IsNull()) {
        return {};
      }
      if (!face.trimmed) {
        BRepBuilderAPI_MakeFace make(nurbs, myTolerance);
        return make.IsDone() ? make.Face() : TopoDS_Face();
      }
      if (!LoopsFit(nurbs, face)) {
        return {};
      }
      surface = nurbs;
      break;
    }
    }
    if (!face.trimmed) {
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
        edges.push_back(Edge(curve, hint ? &*hint : nullptr));
        if (edges.back().IsNull()) {
          return {};
        }
      }
      if (!edges.empty()) {
        wires.push_back(Wire(edges));
      }
    }
    if (wires.empty()) {
      return {};
    }
    return FaceOn(surface, wires);
  }

  const PRCRM_CompressedBrep& myBody;
  const double myScale;
  const double myTolerance;
  BRep_Builder myBuilder;
  std::vector<TopoDS_Vertex> myVertices;
  std::vector<TopoDS_Edge> myEdges;
  std::vector<State> myEdgeState;
  std::vector<IsoFrame> myFrames;
  std::vector<std::int32_t> myTrimOwners;
  std::vector<TopoDS_Face> myIsoNurbs;
  std::vector<State> myIsoNurbsState;
  int myImplicitDepth = 0;
};

} // namespace

void PRCExact_CompressedBuildCounts::Add(const PRCExact_CompressedBuildCounts& other)
{
  for (int k = 0; k < PRCRM_CFC_Count; ++k) {
    built[k] += other.built[k];
    skipped[k] += other.skipped[k];
  }
}

std::uint32_t PRCExact_CompressedBuildCounts::Built() const
{
  std::uint32_t n = 0;
  for (std::uint32_t b : built) {
    n += b;
  }
  return n;
}

std::uint32_t PRCExact_CompressedBuildCounts::Skipped() const
{
  std::uint32_t n = 0;
  for (std::uint32_t s : skipped) {
    n += s;
  }
  return n;
}

std::string PRCExact_CompressedBuildCounts::Describe() const
{
  std::ostringstream out;
  out << "built " << Built() << ", skipped " << Skipped();
  const char* separator = " (";
  for (int k = 0; k < PRCRM_CFC_Count; ++k) {
    if (skipped[k] != 0) {
      out << separator << FaceKindNames[k] << " " << skipped[k];
      separator = ", ";
    }
  }
  if (Skipped() != 0) {
    out << ")";
  }
  return out.str();
}

void PRCExact_LogCompressedBuild(const PRCExact_CompressedBuildCounts& counts)
{
  if (counts.Skipped() == 0) {
    return;
  }
  const std::string message = "PRC exact geometry: faces of a compressed body " + counts.Describe();
  Base_LogIfAccepted(4, Base_UTF16String(message.c_str()),
                     Base_LoggerLocationInfo(__FILE__, "PRCExact_LogCompressedBuild", __LINE__));
}

const char* PRCExact_CompressedFaceKindName(std::uint8_t code)
{
  return code < PRCRM_CFC_Count ? FaceKindNames[code] : "";
}

TopoDS_Shape PRCExact_BuildCompressedBrep(const PRCRM_CompressedBrep& body, double scale,
                                          PRCExact_CompressedBuildCounts& counts)
{
  if (!(body.tolerance > 0) || !std::isfinite(body.tolerance) || !(scale > 0) || !std::isfinite(scale)) {
    for (const PRCRM_CompressedFace& face : body.faces) {
      ++counts.skipped[face.code];
    }
    return {};
  }
  Builder builder(body, scale);
  BRep_Builder b;
  TopoDS_Compound compound;
  b.MakeCompound(compound);
  bool any = false;
  for (const PRCRM_CompressedConnex& connex : body.connexes) {
    for (const PRCRM_CompressedShell& shell : connex.shells) {
      TopoDS_Shell s;
      b.MakeShell(s);
      bool anyFace = false;
      for (std::uint32_t i = 0; i < shell.face_count; ++i) {
        const std::size_t index = shell.first_face + i;
        const TopoDS_Face face = builder.Face(index);
        if (face.IsNull()) {
          ++counts.skipped[body.faces[index].code];
          continue;
        }
        ++counts.built[body.faces[index].code];
        b.Add(s, face);
        anyFace = true;
      }
      if (anyFace) {
        b.Add(compound, s);
        any = true;
      }
    }
  }
  return any ? TopoDS_Shape(compound) : TopoDS_Shape();
}

TopoDS_Shape PRCExact_BuildCompressedWire(const PRCRM_CompressedBrep& body, std::int32_t curve, double scale)
{
  if (curve < 0 || static_cast<std::size_t>(curve) >= body.curves.size()) {
    return {};
  }
  const PRCRM_CompressedCurve& c = body.curves[curve];
  if (c.kind != PRCRM_CompressedCurveKind::Line) {
    // Only lines occur in the files' wire bodies; their other curve kinds need vertices.
    return {};
  }
  const gp_Pnt p(c.start_point.x * scale, c.start_point.y * scale, c.start_point.z * scale);
  const gp_Pnt q(c.end_point.x * scale, c.end_point.y * scale, c.end_point.z * scale);
  if (p.Distance(q) <= Precision::Confusion()) {
    return {};
  }
  BRepBuilderAPI_MakeEdge make(p, q);
  return make.IsDone() ? TopoDS_Shape(make.Edge()) : TopoDS_Shape();
}

} // namespace quarn::internal
