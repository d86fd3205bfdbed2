#include <PRCExact_ShapeBuilder.hxx>

#include <PRCExact_CompressedBrepBuilder.hxx>
#include <PRCExact_Curves.hxx>
#include <PRCExact_FaceRepair.hxx>
#include <PRCExact_GeometryData.hxx>
#include <PRCExact_Guarded.hxx>

#include <PRCSchema_Domain.hxx>
#include <PRCSchema_Interval.hxx>
#include <PRCSchema_TOPO_BrepData.hxx>
#include <PRCSchema_TOPO_BrepDataCompress.hxx>
#include <PRCSchema_TOPO_CoEdge.hxx>
#include <PRCSchema_TOPO_Connex.hxx>
#include <PRCSchema_TOPO_Edge.hxx>
#include <PRCSchema_TOPO_Face.hxx>
#include <PRCSchema_TOPO_Loop.hxx>
#include <PRCSchema_TOPO_MultipleVertex.hxx>
#include <PRCSchema_TOPO_Shell.hxx>
#include <PRCSchema_TOPO_SingleWireBody.hxx>
#include <PRCSchema_TOPO_SingleWireBodyCompress.hxx>
#include <PRCSchema_TOPO_UniqueVertex.hxx>
#include <PRCSchema_TOPO_WireEdge.hxx>
#include <PRCSchema_Vector3D.hxx>

#include <BRepBuilderAPI_Transform.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Precision.hxx>
#include <ShapeFix_Solid.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_TShape.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <map>
#include <vector>

namespace quarn::internal {

namespace {

// Whether the co-edge's parameter-space curve runs against its edge: the two orientations with the
// loop (of the edge and of the curve) differ; 2, the curve's unknown, is taken as along.
bool PCurveAgainstEdge(const PRCSchema_TOPO_CoEdge& coedge)
{
  return coedge.orientation_uv_with_loop != 2 && coedge.orientation_uv_with_loop != coedge.orientation_with_loop;
}

// An edge with neither a 3D curve nor a parameter-space curve whose two ends are one vertex: a point.
bool IsPointEdge(const PRCSchema_BaseEntity& entity, const PRCSchema_Handle& pcurve)
{
  const auto* e = dynamic_cast<const PRCSchema_TOPO_Edge*>(&entity);
  if (!e || PRCExact_Target(e->curve_3d) || PRCExact_Target(pcurve)) {
    return false;
  }
  const PRCSchema_BaseEntity* start = PRCExact_Target(e->vertex_start);
  return start == PRCExact_Target(e->vertex_end) || !start || !PRCExact_Target(e->vertex_end);
}

} // namespace

PRCExact_ShapeBuilder::PRCExact_ShapeBuilder(double tolerance, double scale)
    : myTolerance(PRCExact_Finite(tolerance) && tolerance > 0 ? std::max(tolerance, Precision::Confusion()) : 1e-6),
      myScale(PRCExact_Finite(scale) && scale > 0 ? scale : 1)
{
}

TopoDS_Shape PRCExact_ShapeBuilder::Build(const PRCSchema_Handle& body)
{
  // Compressed bodies are built at their final scale: their tolerances are small in body units.
  if (const auto* compressed = PRCSchema_As<PRCSchema_TOPO_BrepDataCompress>(body)) {
    return PRCExact_Guarded([&]() -> TopoDS_Shape {
      PRCExact_CompressedBuildCounts counts;
      TopoDS_Shape shape = PRCExact_BuildCompressedBrep(compressed->body, myScale, counts, &myFailures);
      myCounts.faces += counts.Built();
      myCounts.skipped_faces += counts.Skipped();
      return shape;
    });
  }
  if (const auto* wire = PRCSchema_As<PRCSchema_TOPO_SingleWireBodyCompress>(body)) {
    return PRCExact_Guarded(
        [&]() -> TopoDS_Shape { return PRCExact_BuildCompressedWire(wire->body, wire->curve, myScale); });
  }
  myVertices.clear();
  myEdges.clear();
  TopoDS_Shape shape = PRCExact_Guarded([&]() -> TopoDS_Shape {
    if (!body) {
      return TopoDS_Shape();
    }
    if (dynamic_cast<const PRCSchema_TOPO_BrepData*>(body.get())) {
      return BuildBrep(*body);
    }
    if (dynamic_cast<const PRCSchema_TOPO_SingleWireBody*>(body.get())) {
      return BuildWireBody(*body);
    }
    return TopoDS_Shape();
  });
  if (!shape.IsNull() && myScale != 1) {
    shape = PRCExact_Guarded([&]() -> TopoDS_Shape {
      gp_Trsf scale;
      scale.SetScaleFactor(myScale);
      return BRepBuilderAPI_Transform(shape, scale, true).Shape();
    });
  }
  myVertices.clear();
  myEdges.clear();
  return shape;
}

TopoDS_Vertex PRCExact_ShapeBuilder::Vertex(const PRCSchema_Handle& pointer)
{
  const PRCSchema_BaseEntity* entity = PRCExact_Target(pointer);
  if (!entity) {
    return TopoDS_Vertex();
  }
  if (const auto it = myVertices.find(entity); it != myVertices.end()) {
    return it->second;
  }
  gp_XYZ point;
  double tolerance = myTolerance;
  if (const auto* u = dynamic_cast<const PRCSchema_TOPO_UniqueVertex*>(entity)) {
    const auto* p = PRCSchema_As<PRCSchema_Vector3D>(u->point);
    if (!p) {
      return TopoDS_Vertex();
    }
    point.SetCoord(p->x, p->y, p->z);
    if (u->have_tolerance && PRCExact_Finite(u->tolerance) && u->tolerance > 0) {
      tolerance = std::max(tolerance, u->tolerance);
    }
  } else if (const auto* m = dynamic_cast<const PRCSchema_TOPO_MultipleVertex*>(entity)) {
    // The mean of its points, with the tolerance raised to cover them all.
    if (m->points.empty()) {
      return TopoDS_Vertex();
    }
    for (const auto& p : m->points) {
      point += gp_XYZ(p.x, p.y, p.z);
    }
    point /= static_cast<double>(m->points.size());
    for (const auto& p : m->points) {
      tolerance = std::max(tolerance, (gp_XYZ(p.x, p.y, p.z) - point).Modulus() * 1.01);
    }
  } else {
    return TopoDS_Vertex();
  }
  if (!PRCExact_Finite(point.X()) || !PRCExact_Finite(point.Y()) || !PRCExact_Finite(point.Z())) {
    return TopoDS_Vertex();
  }
  TopoDS_Vertex v;
  BRep_Builder().MakeVertex(v, gp_Pnt(point), tolerance);
  myVertices.emplace(entity, v);
  return v;
}

TopoDS_Edge PRCExact_ShapeBuilder::Edge(const PRCSchema_BaseEntity& entity, const Handle(Geom_Surface) & surface,
                                        const PRCExact_UVMap& map, const PRCSchema_Handle& pcurve, bool pcurveAgainst)
{
  if (const auto it = myEdges.find(&entity); it != myEdges.end()) {
    return it->second;
  }
  const auto* e = dynamic_cast<const PRCSchema_TOPO_Edge*>(&entity);
  if (!e) {
    myWhy.Set("reference", "a co-edge names no edge");
    return TopoDS_Edge();
  }
  const double tolerance =
      e->have_tolerance && PRCExact_Finite(e->tolerance) && e->tolerance > myTolerance ? e->tolerance : myTolerance;
  BRep_Builder builder;
  TopoDS_Edge edge;
  double first = 0, last = 0;
  const PRCSchema_Handle curve = PRCExact_TargetHandle(e->curve_3d);
  Handle(Geom_Curve) c3;
  if (curve) {
    double t0 = 0, t1 = 0;
    const auto* trim = PRCSchema_As<PRCSchema_Interval>(e->curve_trim_interval);
    if (e->has_curve_trim_interval && trim) {
      t0 = trim->min_value;
      t1 = trim->max_value;
      c3 = PRCExact_MakeCurve(curve, t0, t1, first, last);
    } else if (PRCExact_CurveInterval(curve, t0, t1)) {
      c3 = PRCExact_MakeCurve(curve, t0, t1, first, last);
    }
  }
  if (!c3.IsNull() && !PRCExact_PlausibleRange(c3, first, last)) {
    c3.Nullify(); // the co-edge's parameter-space curve may still give the edge
  }
  if (!c3.IsNull()) {
    builder.MakeEdge(edge, c3, tolerance);
  } else {
    // No usable 3D curve: the edge lives on the co-edge's parameter-space curve until its 3D curve
    // is built from it.
    Handle(Geom2d_Curve) c2 = PRCExact_MakePCurve(PRCExact_TargetHandle(pcurve), map);
    // The edge runs from its start vertex to its end: a curve that runs the other way is turned.
    if (!c2.IsNull() && pcurveAgainst) {
      c2 = c2->Reversed();
    }
    if (c2.IsNull() || surface.IsNull()) {
      myWhy.Set("edge", curve ? "the edge's curve is not built and it has no usable parameter-space curve"
                              : "an edge with neither a 3D curve nor a usable parameter-space curve");
      return TopoDS_Edge();
    }
    first = c2->FirstParameter();
    last = c2->LastParameter();
    builder.MakeEdge(edge);
    builder.UpdateEdge(edge, c2, surface, TopLoc_Location(), tolerance);
    builder.Range(edge, surface, TopLoc_Location(), first, last);
    builder.Range(edge, first, last, true);
    builder.Degenerated(edge, false);
    if (!BRepLib::BuildCurve3d(edge, tolerance)) {
      myWhy.Set("edge", "no 3D curve can be built from the parameter-space curve");
      return TopoDS_Edge();
    }
  }
  builder.Range(edge, first, last);
  TopoDS_Vertex start = Vertex(e->vertex_start);
  TopoDS_Vertex end = Vertex(e->vertex_end);
  if (start.IsNull() || end.IsNull()) {
    // A closed curve has null vertex pointers: one vertex at its start stands at both ends.
    Handle(Geom_Curve) c = BRep_Tool::Curve(edge, first, last);
    if (c.IsNull()) {
      myWhy.Set("edge", "a closed edge without a curve");
      return TopoDS_Edge();
    }
    TopoDS_Vertex v;
    builder.MakeVertex(v, c->Value(first), tolerance);
    if (start.IsNull()) {
      start = end.IsNull() ? v : end;
    }
    if (end.IsNull()) {
      end = start;
    }
  }
  builder.Add(edge, start.Oriented(TopAbs_FORWARD));
  builder.Add(edge, end.Oriented(TopAbs_REVERSED));
  builder.UpdateVertex(TopoDS::Vertex(start.Oriented(TopAbs_FORWARD)), first, edge, tolerance);
  builder.UpdateVertex(TopoDS::Vertex(end.Oriented(TopAbs_REVERSED)), last, edge, tolerance);
  myEdges.emplace(&entity, edge);
  return edge;
}

TopoDS_Face PRCExact_ShapeBuilder::BuildFace(const PRCSchema_BaseEntity& entity, std::uint32_t index)
{
  const auto* f = dynamic_cast<const PRCSchema_TOPO_Face*>(&entity);
  if (!f) {
    return TopoDS_Face();
  }
  PRCExact_UVMap map;
  const PRCSchema_Handle surfaceEntity = PRCExact_TargetHandle(f->base_surface);
  const char* kind = PRCExact_SurfaceKindName(surfaceEntity.get());
  Handle(Geom_Surface) surface = PRCExact_MakeSurface(surfaceEntity, map);
  if (surface.IsNull() && !f->loops.empty()) {
    return TopoDS_Face(); // filled from its boundary once its neighbours gave their edges
  }
  if (surface.IsNull()) {
    ++myCounts.skipped_faces;
    const bool built = PRCExact_SurfaceKindBuilt(surfaceEntity.get());
    if (!built) {
      ++myCounts.unsupported_faces;
    }
    myFailures.push_back(
        {index, kind, "surface", built ? "the surface's values make no surface" : "surface kind not built"});
    return TopoDS_Face();
  }
  myWhy = PRCExact_Why();
  const double tolerance =
      f->have_tolerance && PRCExact_Finite(f->tolerance) && f->tolerance > myTolerance ? f->tolerance : myTolerance;
  TopoDS_Face face = PRCExact_Guarded([&]() -> TopoDS_Face {
    std::vector<TopoDS_Wire> wires;
    const std::size_t outer =
        f->outer_loop_index >= 0 && static_cast<std::size_t>(f->outer_loop_index) < f->loops.size()
            ? static_cast<std::size_t>(f->outer_loop_index)
            : 0;
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < f->loops.size(); ++i) {
      order.push_back(i);
    }
    if (outer < order.size()) {
      std::rotate(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(outer),
                  order.begin() + static_cast<std::ptrdiff_t>(outer) + 1);
    }
    BRep_Builder builder;
    struct OwnPCurve {
      TopoDS_Edge edge;
      Handle(Geom2d_Curve) curve;
      TopAbs_Orientation orientation;
    };
    std::map<const TopoDS_TShape*, std::vector<OwnPCurve>> pcurves;
    double first2d = 0, last2d = 0;
    for (const std::size_t li : order) {
      const auto* loop = dynamic_cast<const PRCSchema_TOPO_Loop*>(PRCExact_Target(f->loops[li]));
      if (!loop) {
        continue;
      }
      TopoDS_Wire wire;
      builder.MakeWire(wire);
      int added = 0;
      for (const PRCSchema_Handle& c : loop->coedges) {
        const auto* coedge = dynamic_cast<const PRCSchema_TOPO_CoEdge*>(PRCExact_Target(c));
        const PRCSchema_BaseEntity* edgeEntity = coedge ? PRCExact_Target(coedge->edge) : nullptr;
        if (!edgeEntity) {
          myWhy.Set("reference", "a co-edge names no edge");
          return TopoDS_Face();
        }
        if (IsPointEdge(*edgeEntity, coedge->uv_curve)) {
          continue; // the apex of a cone, the pole of a sphere: the repair adds a degenerate edge
        }
        TopoDS_Edge edge = Edge(*edgeEntity, surface, map, coedge->uv_curve, PCurveAgainstEdge(*coedge));
        if (edge.IsNull()) {
          return TopoDS_Face();
        }
        const TopAbs_Orientation along = coedge->orientation_with_loop == 0 ? TopAbs_REVERSED : TopAbs_FORWARD;
        // The co-edge's own parameter-space curve, for the edges another face built: projecting their 3D
        // curves onto a periodic surface can jump a period and leave the loop crossing itself.
        if (!BRep_Tool::CurveOnSurface(edge, surface, TopLoc_Location(), first2d, last2d)) {
          Handle(Geom2d_Curve) own = PRCExact_MakePCurve(PRCExact_TargetHandle(coedge->uv_curve), map);
          if (!own.IsNull() && PCurveAgainstEdge(*coedge)) {
            own = own->Reversed();
          }
          if (!own.IsNull()) {
            pcurves[edge.TShape().get()].push_back({edge, own, along});
          }
        }
        builder.Add(wire, edge.Oriented(along));
        ++added;
      }
      if (added > 0) {
        wires.push_back(wire);
      }
    }
    // One curve, or two on a seam (the one along the edge first), over the curves' own range; the
    // repairs then make them follow the 3D curve.
    for (const auto& [shape, own] : pcurves) {
      const TopoDS_Edge& edge = own.front().edge;
      if (own.size() == 1) {
        builder.UpdateEdge(edge, own.front().curve, surface, TopLoc_Location(), tolerance);
      } else if (own.size() == 2) {
        const bool firstAlong = own[0].orientation == TopAbs_FORWARD;
        builder.UpdateEdge(edge, firstAlong ? own[0].curve : own[1].curve, firstAlong ? own[1].curve : own[0].curve,
                           surface, TopLoc_Location(), tolerance);
      } else {
        continue;
      }
      builder.Range(edge, surface, TopLoc_Location(), own.front().curve->FirstParameter(),
                    own.front().curve->LastParameter());
      builder.SameRange(edge, false);
      builder.SameParameter(edge, false);
      BRepLib::SameParameter(edge, tolerance);
    }
    PRCExact_UVBounds bounds;
    const PRCSchema_Domain* domain =
        f->have_surface_trim_domain ? PRCSchema_As<PRCSchema_Domain>(f->surface_trim_domain) : nullptr;
    if (!domain && wires.empty()) {
      domain = PRCExact_SurfaceDomain(surfaceEntity);
    }
    if (domain) {
      double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
      map.Apply(domain->min_u, domain->min_v, u0, v0);
      map.Apply(domain->max_u, domain->max_v, u1, v1);
      bounds.set = true;
      bounds.u_min = std::min(u0, u1);
      bounds.u_max = std::max(u0, u1);
      bounds.v_min = std::min(v0, v1);
      bounds.v_max = std::max(v0, v1);
    }
    // The face byte: 0 against the surface normal, 1 along it, 2 unknown (taken as along).
    return PRCExact_MakeFace(surface, wires, bounds, f->face_orientation == 0 ? TopAbs_REVERSED : TopAbs_FORWARD,
                             tolerance, myWhy);
  });
  if (face.IsNull()) {
    ++myCounts.skipped_faces;
    myWhy.Set("repair", "Open CASCADE failed on the face");
    myFailures.push_back({index, kind, myWhy.stage, myWhy.cause});
  } else {
    ++myCounts.faces;
  }
  return face;
}

TopoDS_Face PRCExact_ShapeBuilder::FillFace(const PRCSchema_BaseEntity& entity, std::uint32_t index)
{
  const auto* f = dynamic_cast<const PRCSchema_TOPO_Face*>(&entity);
  if (!f || f->loops.empty()) {
    return TopoDS_Face(); // no face (not counted, as in BuildFace), or one BuildFace counted
  }
  const PRCSchema_Handle surfaceEntity = PRCExact_TargetHandle(f->base_surface);
  const char* kind = PRCExact_SurfaceKindName(surfaceEntity.get());
  myWhy = PRCExact_Why();
  const std::size_t outer = f->outer_loop_index >= 0 && static_cast<std::size_t>(f->outer_loop_index) < f->loops.size()
                                ? static_cast<std::size_t>(f->outer_loop_index)
                                : 0;
  const auto* loop = dynamic_cast<const PRCSchema_TOPO_Loop*>(PRCExact_Target(f->loops[outer]));
  std::vector<TopoDS_Edge> edges;
  for (const PRCSchema_Handle& c : loop ? loop->coedges : PRCSchema_HandleList()) {
    const auto* coedge = dynamic_cast<const PRCSchema_TOPO_CoEdge*>(PRCExact_Target(c));
    const PRCSchema_BaseEntity* edgeEntity = coedge ? PRCExact_Target(coedge->edge) : nullptr;
    if (!edgeEntity) {
      myWhy.Set("reference", "a co-edge names no edge");
      break;
    }
    if (IsPointEdge(*edgeEntity, coedge->uv_curve)) {
      continue;
    }
    // The neighbours built the edge, or its own 3D curve gives it; its parameter-space curve is on a
    // surface that is not built.
    const TopoDS_Edge edge = Edge(*edgeEntity, Handle(Geom_Surface)(), PRCExact_UVMap(), PRCSchema_Handle());
    if (edge.IsNull()) {
      myWhy.Set("edge", "an edge of a face filled from its boundary has no 3D curve");
      break;
    }
    edges.push_back(edge);
  }
  // A blend's boundary holds a handful of edges; filling many (hostile data) costs without bound.
  constexpr std::size_t MaxFilledEdges = 64;
  if (!myWhy && edges.size() > MaxFilledEdges) {
    myWhy.Set("surface", "too many edges to fill the face from");
  }
  TopoDS_Face face;
  if (!myWhy && !edges.empty()) {
    face = PRCExact_FilledFace(edges, myTolerance, myWhy);
  } else if (!myWhy) {
    myWhy.Set("wire", "no edge bounds the face");
  }
  if (face.IsNull()) {
    ++myCounts.skipped_faces;
    ++myCounts.unsupported_faces;
    myFailures.push_back({index, kind, myWhy.stage ? myWhy.stage : "repair", myWhy.cause ? myWhy.cause : "no face"});
    return face;
  }
  ++myCounts.faces;
  ++myCounts.filled_faces;
  return face;
}

TopoDS_Shape PRCExact_ShapeBuilder::BuildBrep(const PRCSchema_BaseEntity& entity)
{
  const auto& body = static_cast<const PRCSchema_TOPO_BrepData&>(entity);
  BRep_Builder builder;
  struct Shell {
    std::size_t connex;
    bool closed;
    std::vector<TopoDS_Face> faces;
  };
  struct Deferred {
    std::size_t shell;
    const PRCSchema_BaseEntity* face;
    std::uint32_t index;
  };
  std::vector<Shell> shells;
  std::vector<Deferred> deferred;
  std::vector<std::uint32_t> skipped(body.connexes.size(), 0); // faces each connex lost
  std::uint32_t index = 0;
  for (std::size_t k = 0; k < body.connexes.size(); ++k) {
    const auto* connex = dynamic_cast<const PRCSchema_TOPO_Connex*>(PRCExact_Target(body.connexes[k]));
    if (!connex) {
      continue;
    }
    const std::uint32_t skippedBefore = myCounts.skipped_faces;
    for (const PRCSchema_Handle& sp : connex->shells) {
      const auto* shell = dynamic_cast<const PRCSchema_TOPO_Shell*>(PRCExact_Target(sp));
      if (!shell) {
        continue;
      }
      shells.push_back({k, shell->shell_is_closed, {}});
      for (const PRCSchema_Handle& fp : shell->faces) {
        const PRCSchema_BaseEntity* face = PRCExact_Target(fp);
        if (!face) {
          continue;
        }
        const std::uint32_t built = myCounts.faces + myCounts.skipped_faces;
        TopoDS_Face made = BuildFace(*face, index);
        if (!made.IsNull()) {
          shells.back().faces.push_back(made);
        } else if (myCounts.faces + myCounts.skipped_faces == built) {
          deferred.push_back({shells.size() - 1, face, index});
        }
        ++index;
      }
    }
    skipped[k] = myCounts.skipped_faces - skippedBefore;
  }
  // Faces on surfaces that are not built (blend surfaces above all), filled from the edges their
  // neighbours gave. Logged once per body.
  for (const Deferred& d : deferred) {
    const std::uint32_t skippedBefore = myCounts.skipped_faces;
    TopoDS_Face filled = FillFace(*d.face, d.index);
    if (!filled.IsNull()) {
      shells[d.shell].faces.push_back(filled);
    }
    skipped[shells[d.shell].connex] += myCounts.skipped_faces - skippedBefore;
  }
  // Each connex's faces sewn (their edges are shared already where the file names them twice; the
  // sewing joins what it gives twice), and closed shells made solids.
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  for (std::size_t k = 0; k < body.connexes.size(); ++k) {
    TopoDS_Compound faces;
    builder.MakeCompound(faces);
    bool any = false;
    for (const Shell& shell : shells) {
      for (const TopoDS_Face& face : shell.connex == k ? shell.faces : std::vector<TopoDS_Face>()) {
        builder.Add(faces, face);
        any = true;
      }
    }
    if (!any) {
      continue;
    }
    // The connex's faces in one shell share the edges the file shares: closed already in most
    // files, when it is a solid without sewing.
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    for (TopExp_Explorer e(faces, TopAbs_FACE); e.More(); e.Next()) {
      builder.Add(shell, e.Current());
    }
    const TopoDS_Shape sewn = PRCExact_SewnSolids({shell}, 10 * myTolerance, !BRep_Tool::IsClosed(shell));
    builder.Add(compound, sewn.IsNull() ? TopoDS_Shape(faces) : sewn);
  }
  // Each face had its repair and each solid its orientation: a repair of the whole body again (it was
  // a quarter of the time of nist_ftc_assembly) changes nothing the meshes or STEP show.
  const TopoDS_Shape result = compound;
  PRCExact_Guarded([&]() -> bool {
    BRepLib::SameParameter(result, myTolerance);
    return true;
  });
  return result;
}

TopoDS_Shape PRCExact_ShapeBuilder::BuildWireBody(const PRCSchema_BaseEntity& entity)
{
  const auto& body = static_cast<const PRCSchema_TOPO_SingleWireBody&>(entity);
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  const auto* wire = dynamic_cast<const PRCSchema_TOPO_WireEdge*>(PRCExact_Target(body.wire_edge));
  if (!wire) {
    return compound; // a null wire: an empty body
  }
  const PRCSchema_Handle curve = PRCExact_TargetHandle(wire->curve_3d);
  double t0 = 0, t1 = 0, first = 0, last = 0;
  const auto* trim = PRCSchema_As<PRCSchema_Interval>(wire->curve_trim_interval);
  if (wire->has_curve_trim_interval && trim) {
    t0 = trim->min_value;
    t1 = trim->max_value;
  } else if (!PRCExact_CurveInterval(curve, t0, t1)) {
    return compound;
  }
  Handle(Geom_Curve) c = PRCExact_MakeCurve(curve, t0, t1, first, last);
  if (c.IsNull() || !PRCExact_PlausibleRange(c, first, last)) {
    return compound;
  }
  TopoDS_Edge edge;
  builder.MakeEdge(edge, c, myTolerance);
  builder.Range(edge, first, last);
  TopoDS_Vertex v0, v1;
  builder.MakeVertex(v0, c->Value(first), myTolerance);
  builder.MakeVertex(v1, c->Value(last), myTolerance);
  builder.Add(edge, v0.Oriented(TopAbs_FORWARD));
  builder.Add(edge, v1.Oriented(TopAbs_REVERSED));
  builder.Add(compound, edge);
  return compound;
}

} // namespace quarn::internal
