#include <PRCExact_FaceRepair.hxx>

#include <PRCExact_GeometryData.hxx>
#include <PRCExact_Guarded.hxx>

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepFill_Filling.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Poly_Triangulation.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_Solid.hxx>
#include <ShapeFix_Wire.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

#include <algorithm>
#include <array>
#include <cmath>

namespace quarn::internal {

namespace {

// The face on `surface` with `wires` (each reversed when `reversed`), before any repair.
TopoDS_Face FaceOnWires(const Handle(Geom_Surface) & surface, const std::vector<TopoDS_Wire>& wires, double tolerance,
                        bool reversed)
{
  BRep_Builder builder;
  TopoDS_Face face;
  builder.MakeFace(face, surface, tolerance);
  for (const TopoDS_Wire& w : wires) {
    builder.Add(face, reversed ? TopoDS::Wire(w.Reversed()) : w);
  }
  return face;
}

TopoDS_Face RepairedFace(const Handle(Geom_Surface) & surface, const std::vector<TopoDS_Wire>& wires, double tolerance,
                         bool reversed)
{
  ShapeFix_Face fix(FaceOnWires(surface, wires, tolerance, reversed));
  PRCExact_SetFaceFixModes(fix, tolerance);
  // The loops' own orientation flags are not known to mean inner or outer: the repair decides.
  fix.FixOrientationMode() = reversed ? 0 : 1;
  fix.Perform();
  if (!reversed) {
    fix.FixOrientation();
  }
  return fix.Face();
}

} // namespace

void PRCExact_SetFaceFixModes(ShapeFix_Face& fix, double tolerance)
{
  fix.SetPrecision(tolerance);
  // Crashes in Open CASCADE 7.6 on cone faces whose apex loop is left out; the other repairs cover
  // the degenerate poles, which are rare.
  fix.FixPeriodicDegeneratedMode() = 0;
  // Its search for self-intersecting loops recurses without bound on hostile parameter-space curves
  // (seconds per face); the file's own loops do not intersect themselves.
  fix.FixWireTool()->FixSelfIntersectionMode() = 0;
}

TopoDS_Face PRCExact_BoundedFace(const Handle(Geom_Surface) & surface, const PRCExact_UVBounds& bounds,
                                 double tolerance)
{
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  if (bounds.set) {
    u0 = bounds.u_min;
    u1 = bounds.u_max;
    v0 = bounds.v_min;
    v1 = bounds.v_max;
  } else {
    surface->Bounds(u0, u1, v0, v1);
  }
  if (!PRCExact_Finite(u0) || !PRCExact_Finite(u1) || !PRCExact_Finite(v0) || !PRCExact_Finite(v1) || !(u1 > u0) ||
      !(v1 > v0)) {
    return TopoDS_Face();
  }
  BRepBuilderAPI_MakeFace make(surface, u0, u1, v0, v1, tolerance);
  return make.IsDone() ? make.Face() : TopoDS_Face();
}

TopoDS_Face PRCExact_MakeFace(const Handle(Geom_Surface) & surface, const std::vector<TopoDS_Wire>& wires,
                              const PRCExact_UVBounds& bounds, TopAbs_Orientation orientation, double tolerance,
                              PRCExact_Why& why)
{
  const TopoDS_Face made = PRCExact_Guarded([&]() -> TopoDS_Face {
    if (surface.IsNull()) {
      why.Set("surface", "no surface");
      return TopoDS_Face();
    }
    TopoDS_Face face;
    if (wires.empty()) {
      face = PRCExact_BoundedFace(surface, bounds, tolerance);
      if (face.IsNull()) {
        why.Set("surface", "a face without loops on a surface without finite bounds");
        return TopoDS_Face();
      }
    } else {
      face = FaceOnWires(surface, wires, tolerance, false);
      // 3D curves for edges that have only a parameter-space curve.
      BRepLib::BuildCurves3d(face, tolerance);
      ShapeFix_Face fix(face);
      PRCExact_SetFaceFixModes(fix, tolerance);
      fix.SetMaxTolerance(std::max(tolerance * 1000, 1e-3));
      fix.FixOrientationMode() = 1;
      fix.FixMissingSeamMode() = 1;
      fix.Perform();
      // Perform leaves a single wire as it runs; the face is the bounded side of it.
      fix.FixOrientation();
      face = fix.Face();
      if (face.IsNull()) {
        why.Set("repair", "the repair of the loops gave no face");
        return TopoDS_Face();
      }
    }
    face.Orientation(orientation);
    return face;
  });
  if (made.IsNull()) {
    why.Set("repair", "Open CASCADE failed on the face");
  }
  return made;
}

// On an open surface the faces bounded by the loops keep within a few times the loops' extent; a
// region far larger is the rest of the surface, left when the repairs took an inner loop for outer.
TopoDS_Face PRCExact_FaceWithinLoops(const Handle(Geom_Surface) & surface, const std::vector<TopoDS_Wire>& wires,
                                     double tolerance, PRCExact_Why& why)
{
  TopoDS_Face face = RepairedFace(surface, wires, tolerance, false);
  if (face.IsNull()) {
    why.Set("repair", "the repair of the loops gave no face");
    return face;
  }
  // Two parallels split a torus into two bands, either of which the loops bound: the face is
  // taken to be the smaller (blends and fillets), since the loop flags do not say.
  if (!Handle(Geom_ToroidalSurface)::DownCast(surface).IsNull()) {
    const TopoDS_Face other = RepairedFace(surface, wires, tolerance, true);
    return !other.IsNull() && PRCExact_HasArea(other) && PRCExact_FaceArea(other) < PRCExact_FaceArea(face) ? other
                                                                                                            : face;
  }
  if (surface->IsUClosed() && surface->IsVClosed()) {
    return face;
  }
  Bnd_Box box;
  for (const TopoDS_Wire& w : wires) {
    BRepBndLib::Add(w, box);
  }
  double limit = box.IsVoid() ? 0 : 4 * box.SquareExtent();
  // A bounded surface: no face on it is larger than the whole of it. A face whose curves stay within
  // the surface's parameters is part of it, which the whole's area (an integral over all of it) would
  // only confirm.
  const Handle(Geom_BSplineSurface) bspline = Handle(Geom_BSplineSurface)::DownCast(surface);
  const auto withinSurface = [&](const TopoDS_Face& f) {
    double u1 = 0, u2 = 0, v1 = 0, v2 = 0, su1 = 0, su2 = 0, sv1 = 0, sv2 = 0;
    BRepTools::UVBounds(f, u1, u2, v1, v2);
    bspline->Bounds(su1, su2, sv1, sv2);
    const double du = 1e-9 * (su2 - su1), dv = 1e-9 * (sv2 - sv1);
    return u1 >= su1 - du && u2 <= su2 + du && v1 >= sv1 - dv && v2 <= sv2 + dv;
  };
  bool wholeKnown = false;
  const auto wholeLimit = [&]() {
    if (!wholeKnown) {
      const TopoDS_Face whole = PRCExact_BoundedFace(surface, PRCExact_UVBounds(), tolerance);
      limit = whole.IsNull() ? 0 : 1.01 * PRCExact_FaceArea(whole);
      wholeKnown = true;
    }
    return limit;
  };
  const auto fits = [&](const TopoDS_Face& f, double area) {
    if (!(area > 0)) {
      return false;
    }
    if (bspline.IsNull()) {
      return area <= limit;
    }
    return withinSurface(f) || area <= wholeLimit();
  };
  const double area = PRCExact_FaceArea(face);
  if (fits(face, area)) {
    return face;
  }
  face = RepairedFace(surface, wires, tolerance, true);
  const double reversedArea = face.IsNull() ? 0 : PRCExact_FaceArea(face);
  if (!face.IsNull() && fits(face, reversedArea)) {
    return face;
  }
  why.Set("trimming", area > 0 ? "neither side of the loops is within their extent" : "the loops bound no area");
  return TopoDS_Face();
}

TopoDS_Wire PRCExact_LoopWire(const std::vector<TopoDS_Edge>& edges, double tolerance)
{
  BRep_Builder builder;
  TopoDS_Wire wire;
  builder.MakeWire(wire);
  TopoDS_Vertex previousEnd;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    TopoDS_Edge e = edges[i];
    TopoDS_Vertex v1, v2;
    TopExp::Vertices(e, v1, v2, true);
    if (i == 0) {
      if (edges.size() > 1) {
        TopoDS_Vertex n1, n2;
        TopExp::Vertices(edges[1], n1, n2, true);
        if (!PRCExact_Touch(v2, n1, tolerance) && !PRCExact_Touch(v2, n2, tolerance)) {
          e.Reverse();
        }
      }
    } else if (!PRCExact_Touch(v1, previousEnd, tolerance) && PRCExact_Touch(v2, previousEnd, tolerance)) {
      e.Reverse();
    }
    TopExp::Vertices(e, v1, v2, true);
    previousEnd = v2;
    builder.Add(wire, e);
  }
  return wire;
}

bool PRCExact_Touch(const TopoDS_Vertex& v, const TopoDS_Vertex& w, double tolerance)
{
  return v.IsSame(w) || BRep_Tool::Pnt(v).Distance(BRep_Tool::Pnt(w)) <= tolerance;
}

TopoDS_Face PRCExact_FilledFace(const std::vector<TopoDS_Edge>& edges, double tolerance, PRCExact_Why& why)
{
  const TopoDS_Face face = PRCExact_Guarded([&]() -> TopoDS_Face {
    BRepFill_Filling filling;
    for (const TopoDS_Edge& e : edges) {
      filling.Add(e, GeomAbs_C0, true);
    }
    filling.Build();
    return filling.IsDone() ? filling.Face() : TopoDS_Face();
  });
  if (face.IsNull()) {
    why.Set("surface", "no surface fills the face's edges");
    return face;
  }
  if (!PRCExact_HasArea(face)) {
    why.Set("zero area", "the filled face has no area");
    return {};
  }
  (void)tolerance;
  return face;
}

TopoDS_Shape PRCExact_SewnSolids(const std::vector<TopoDS_Shape>& shells, double tolerance, bool sew)
{
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  bool any = false;
  for (const TopoDS_Shape& shell : shells) {
    // A shell that closes already has no free edge for the sewing to join: its analysis of every
    // edge costs more than building the faces.
    const TopoDS_Shape sewn = !sew || BRep_Tool::IsClosed(shell) ? shell : PRCExact_Guarded([&]() -> TopoDS_Shape {
      BRepBuilderAPI_Sewing sewing(tolerance);
      for (TopExp_Explorer e(shell, TopAbs_FACE); e.More(); e.Next()) {
        sewing.Add(e.Current());
      }
      sewing.Perform();
      return sewing.SewedShape();
    });
    for (TopExp_Explorer e(sewn.IsNull() ? shell : sewn, TopAbs_SHELL); e.More(); e.Next()) {
      const TopoDS_Shell& s = TopoDS::Shell(e.Current());
      TopoDS_Shape piece = s;
      if (BRep_Tool::IsClosed(s)) {
        piece = PRCExact_Guarded([&]() -> TopoDS_Shape {
          TopoDS_Solid solid;
          builder.MakeSolid(solid);
          builder.Add(solid, s);
          ShapeFix_Solid fix(solid);
          fix.Perform();
          return fix.Shape();
        });
        if (piece.IsNull()) {
          piece = s;
        }
      }
      builder.Add(compound, piece);
      any = true;
    }
    // Faces the sewing left on their own.
    for (TopExp_Explorer e(sewn.IsNull() ? shell : sewn, TopAbs_FACE, TopAbs_SHELL); e.More(); e.Next()) {
      builder.Add(compound, e.Current());
      any = true;
    }
  }
  return any ? TopoDS_Shape(compound) : TopoDS_Shape();
}

double PRCExact_FaceArea(const TopoDS_Face& face)
{
  // The checks ask for the area of the face they have just built again (the trimming, then the face's
  // builder): the last two faces' areas are kept, per thread, with their shapes so that they stay
  // alive. A face is not changed in place between those calls.
  struct Known {
    Handle(TopoDS_TShape) shape;
    TopLoc_Location location;
    TopAbs_Orientation orientation = TopAbs_FORWARD;
    double area = 0;
  };
  thread_local std::array<Known, 2> known;
  for (const Known& k : known) {
    if (!k.shape.IsNull() && k.shape == face.TShape() && k.location.IsEqual(face.Location()) &&
        k.orientation == face.Orientation()) {
      return k.area;
    }
  }
  GProp_GProps props;
  BRepGProp::SurfaceProperties(face, props);
  known[1] = std::move(known[0]);
  known[0] = {face.TShape(), face.Location(), face.Orientation(), props.Mass()};
  return props.Mass();
}

bool PRCExact_HasArea(const TopoDS_Face& face)
{
  const double area = PRCExact_FaceArea(face);
  return std::isfinite(area) && area > 0;
}

bool PRCExact_PCurvesFollowEdges(const TopoDS_Face& face, double tolerance)
{
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  if (surface.IsNull()) {
    return false;
  }
  bool any = false;
  for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
    if (BRep_Tool::Degenerated(edge)) {
      continue;
    }
    double f2 = 0, l2 = 0, f3 = 0, l3 = 0;
    const Handle(Geom2d_Curve) c2 = BRep_Tool::CurveOnSurface(edge, face, f2, l2);
    TopLoc_Location location;
    const Handle(Geom_Curve) c3 = BRep_Tool::Curve(edge, location, f3, l3);
    if (c2.IsNull() || c3.IsNull()) {
      return false;
    }
    // Same parameter along the edge, as the repairs leave it (within its tolerance).
    const double allowed = std::max(10 * tolerance, 2 * BRep_Tool::Tolerance(edge));
    for (int k = 0; k <= 4; ++k) {
      const double t = f3 + (l3 - f3) * k / 4;
      const gp_Pnt2d uv = c2->Value(f2 + (l2 - f2) * k / 4);
      const gp_Pnt on = surface->Value(uv.X(), uv.Y()).Transformed(face.Location().Transformation());
      if (on.Distance(c3->Value(t).Transformed(location.Transformation())) > allowed) {
        return false;
      }
    }
    any = true;
  }
  return any;
}

bool PRCExact_WindsRoundItsSurface(const TopoDS_Face& face)
{
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  if (!std::isfinite(u1 - u0) || !std::isfinite(v1 - v0)) {
    return true;
  }
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  if (surface.IsNull()) {
    return false;
  }
  constexpr double MostTurns = 2;
  return (surface->IsUPeriodic() && u1 - u0 > MostTurns * surface->UPeriod()) ||
         (surface->IsVPeriodic() && v1 - v0 > MostTurns * surface->VPeriod());
}

bool PRCExact_MeshEscapes(const TopoDS_Face& face)
{
  if (PRCExact_WindsRoundItsSurface(face)) {
    return true;
  }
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

} // namespace quarn::internal
