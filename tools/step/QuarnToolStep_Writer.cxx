#include <QuarnToolStep_Module.hxx>

#include <ModelData_Assembly.hxx>
#include <ModelData_BRepRepresentation.hxx>
#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_Instance.hxx>
#include <ModelData_Part.hxx>
#include <ModelData_PointSet.hxx>
#include <ModelData_PolylineSet.hxx>

#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_EntityIterator.hxx>
#include <Interface_Graph.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <Quantity_ColorRGBA.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <STEPConstruct.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_Failure.hxx>
#include <StepData_StepModel.hxx>
#include <StepGeom_Axis2Placement3d.hxx>
#include <StepGeom_CartesianPoint.hxx>
#include <StepGeom_Direction.hxx>
#include <StepGeom_HArray1OfCartesianPoint.hxx>
#include <StepGeom_Plane.hxx>
#include <StepRepr_RepresentationItem.hxx>
#include <StepShape_ConnectedFaceSet.hxx>
#include <StepShape_FaceOuterBound.hxx>
#include <StepShape_FaceSurface.hxx>
#include <StepShape_HArray1OfFace.hxx>
#include <StepShape_HArray1OfFaceBound.hxx>
#include <StepShape_PolyLoop.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TDF_Label.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Wire.hxx>
#include <Transfer_FinderProcess.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <XSControl_TransferWriter.hxx>
#include <XSControl_WorkSession.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace quarn::tool {

namespace {

// Open CASCADE prints to standard output by default; the tool keeps that for its own reports.
class SilentMessenger
{
public:
  // The printers are gathered first and removed in a second loop, since removing one while
  // iterating would change the sequence being walked. Printers of other kinds stay attached.
  SilentMessenger()
  {
    const Handle(Message_Messenger)& messenger = Message::DefaultMessenger();
    for (Message_SequenceOfPrinters::Iterator it(messenger->Printers()); it.More(); it.Next()) {
      if (it.Value()->IsKind(STANDARD_TYPE(Message_PrinterOStream))) {
        myRemoved.Append(it.Value());
      }
    }
    for (Message_SequenceOfPrinters::Iterator it(myRemoved); it.More(); it.Next()) {
      messenger->RemovePrinter(it.Value());
    }
  }
  ~SilentMessenger()
  {
    for (Message_SequenceOfPrinters::Iterator it(myRemoved); it.More(); it.Next()) {
      Message::DefaultMessenger()->AddPrinter(it.Value());
    }
  }
  SilentMessenger(const SilentMessenger&) = delete;
  SilentMessenger& operator=(const SilentMessenger&) = delete;

private:
  Message_SequenceOfPrinters myRemoved;
};

// The STEP unit naming the model's millimetres per unit, or null when STEP has none for it.
const char* StepUnit(double millimetres)
{
  static const std::pair<double, const char*> units[] = {{1, "MM"},     {10, "CM"},  {1000, "M"},   {25.4, "INCH"},
                                                         {304.8, "FT"}, {1e6, "KM"}, {0.001, "UM"}, {1609344, "MI"}};
  for (const auto& [factor, name] : units) {
    if (std::abs(millimetres - factor) <= 1e-9 * factor) {
      return name;
    }
  }
  return nullptr;
}

// Empty when the appearance yields no colour; the piece is then left uncoloured. The components
// are read as sRGB, which Quantity_Color converts to its linear values.
std::optional<Quantity_ColorRGBA> ColorOf(const ModelData_Appearance& appearance)
{
  ModelData_Color color;
  if (!appearance.ToColor(color)) {
    return std::nullopt;
  }
  return Quantity_ColorRGBA(Quantity_Color(color.Red(), color.Green(), color.Blue(), Quantity_TOC_sRGB), color.Alpha());
}

// Positions compared bit for bit (std::hash<double> takes -0 for 0, as == does).
struct PointHash {
  std::size_t operator()(const std::array<double, 3>& p) const noexcept
  {
    const std::hash<double> h;
    return h(p[0]) ^ (h(p[1]) * 0x9e3779b97f4a7c15ULL) ^ (h(p[2]) * 0xc2b2ae3d27d4eb4fULL);
  }
};

// A triangle set to be written as faces bounded by poly loops over shared points. Building an Open
// CASCADE face per triangle and letting the writer translate each (edges, curves, parameter-space
// curves) took minutes and hundreds of megabytes for files of a hundred thousand triangles: the
// document holds a stand-in of one face instead, whose shell the triangles' entities replace once the
// writer has translated it (FacetedEntities).
struct FacetedSet {
  TopoDS_Face standIn;                              // the face the writer translates in its place
  std::vector<gp_XYZ> points;                       // distinct positions, placed, in the file's unit
  std::vector<std::array<std::int32_t, 3>> corners; // the triangles that have a plane, facing out
  double extent = 0;                                // the largest coordinate, for comparing planes
};

// The set's triangles placed by `whole` (the part's placement in the file's unit): points at one
// position are one point (tessellations repeat them along the borders of their faces), triangles
// without a plane are dropped. The shape is a shell of the stand-in face, in a solid when the
// triangles close (every edge met once each way); null when no triangle is left.
TopoDS_Shape Faceted(const ModelData_IndexedTriangleSet& set, const ModelData_Transformation& whole,
                     std::vector<FacetedSet>& faceted, std::size_t& faces)
{
  FacetedSet out;
  const std::size_t points = set.NumberOfPoints();
  std::vector<std::int32_t> same(points);
  {
    std::unordered_map<std::array<double, 3>, std::int32_t, PointHash> index;
    index.reserve(points);
    for (std::size_t i = 0; i < points; ++i) {
      const gp_XYZ p = set.Point(i);
      gp_XYZ q;
      for (int row = 0; row < 3; ++row) {
        q.SetCoord(row + 1, whole.Value(row, 0) * p.X() + whole.Value(row, 1) * p.Y() + whole.Value(row, 2) * p.Z() +
                                whole.Value(row, 3));
      }
      const auto [it, added] =
          index.emplace(std::array<double, 3>{q.X(), q.Y(), q.Z()}, static_cast<std::int32_t>(out.points.size()));
      if (added) {
        out.points.push_back(q);
        out.extent = std::max({out.extent, std::abs(q.X()), std::abs(q.Y()), std::abs(q.Z())});
      }
      same[i] = it->second;
    }
  }
  // A mirroring placement turns the triangles inside out: their corners go the other way round.
  double det = 0;
  {
    const auto m = [&](int r, int c) { return whole.Value(r, c); };
    det = m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
          m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
  }
  std::unordered_map<std::uint64_t, std::uint32_t> directed; // edge a → b, times met
  const auto key = [](std::int32_t a, std::int32_t b) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
  };
  out.corners.reserve(set.NumberOfTriangles());
  for (std::size_t t = 0; t < set.NumberOfTriangles(); ++t) {
    std::int32_t a = 0, b = 0, c = 0;
    set.Triangle(t, a, b, c);
    a = same[static_cast<std::size_t>(a)];
    b = same[static_cast<std::size_t>(b)];
    c = same[static_cast<std::size_t>(c)];
    if (det < 0) {
      std::swap(b, c);
    }
    const gp_XYZ& pa = out.points[static_cast<std::size_t>(a)];
    const gp_XYZ n =
        (out.points[static_cast<std::size_t>(b)] - pa).Crossed(out.points[static_cast<std::size_t>(c)] - pa);
    if (a == b || b == c || a == c || !(n.Modulus() > 1e-300)) {
      continue; // a degenerate triangle has no plane
    }
    out.corners.push_back({a, b, c});
    ++directed[key(a, b)];
    ++directed[key(b, c)];
    ++directed[key(c, a)];
  }
  if (out.corners.empty()) {
    return TopoDS_Shape();
  }
  bool closed = true;
  for (const auto& [edge, count] : directed) {
    const auto back = directed.find((edge << 32) | (edge >> 32));
    if (count != 1 || back == directed.end() || back->second != 1) {
      closed = false;
      break;
    }
  }
  const auto& first = out.corners.front();
  const gp_Pnt p0(out.points[static_cast<std::size_t>(first[0])]), p1(out.points[static_cast<std::size_t>(first[1])]),
      p2(out.points[static_cast<std::size_t>(first[2])]);
  BRepBuilderAPI_MakePolygon polygon(p0, p1, p2, true);
  BRepBuilderAPI_MakeFace make(gp_Pln(p0, gp_Dir(gp_Vec(p0, p1).Crossed(gp_Vec(p0, p2)))), polygon.Wire(), true);
  if (!polygon.IsDone() || !make.IsDone()) {
    return TopoDS_Shape();
  }
  out.standIn = make.Face();
  BRep_Builder builder;
  TopoDS_Shell shell;
  builder.MakeShell(shell);
  builder.Add(shell, out.standIn);
  faces += out.corners.size();
  faceted.push_back(std::move(out));
  if (!closed) {
    return shell;
  }
  shell.Closed(true);
  TopoDS_Solid solid;
  builder.MakeSolid(solid);
  builder.Add(solid, shell);
  return solid;
}

// Replaces the stand-in face of each set, in the shell the writer made of it, with the set's
// triangles: a face surface bounded by a poly loop over the set's points, on a plane shared by the
// triangles of one plane. Raises QuarnTool_Error when a stand-in was not translated into a shell of
// its own (the file would show one triangle for the set).
void FacetedEntities(STEPControl_Writer& writer, const std::vector<FacetedSet>& faceted, const std::string& path)
{
  if (faceted.empty()) {
    return;
  }
  const Handle(StepData_StepModel) model = writer.Model();
  const Handle(Transfer_FinderProcess) finder = writer.WS()->TransferWriter()->FinderProcess();
  std::unordered_map<const Standard_Transient*, Handle(StepShape_ConnectedFaceSet)> shellOf;
  for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
    const auto shell = Handle(StepShape_ConnectedFaceSet)::DownCast(model->Value(i));
    if (!shell.IsNull() && shell->NbCfsFaces() == 1) {
      shellOf.emplace(shell->CfsFacesValue(1).get(), shell);
    }
  }
  const Handle(TCollection_HAsciiString) noName = new TCollection_HAsciiString("");
  std::vector<Handle(Standard_Transient)> standIns;
  for (const FacetedSet& set : faceted) {
    const Handle(StepRepr_RepresentationItem) standIn = STEPConstruct::FindEntity(finder, set.standIn);
    const auto found = standIn.IsNull() ? shellOf.end() : shellOf.find(standIn.get());
    if (found == shellOf.end()) {
      throw QuarnTool_Error("cannot write " + path + ": a triangle set's shell was not translated");
    }
    std::vector<Handle(StepGeom_CartesianPoint)> points(set.points.size());
    for (std::size_t i = 0; i < set.points.size(); ++i) {
      points[i] = new StepGeom_CartesianPoint;
      points[i]->Init3D(noName, set.points[i].X(), set.points[i].Y(), set.points[i].Z());
      model->AddEntity(points[i]);
    }
    // Triangles of one plane (normals and offsets equal to 1e-10 of the set's size) share it.
    std::map<std::array<std::int64_t, 4>, Handle(StepGeom_Plane)> planes;
    const double unit = set.extent > 0 ? set.extent : 1.0;
    const Handle(StepShape_HArray1OfFace) faces =
        new StepShape_HArray1OfFace(1, static_cast<Standard_Integer>(set.corners.size()));
    Standard_Integer k = 1;
    // Readers make one edge of two loops' segments between the same points and take it the other way
    // round in the second loop: a triangle that goes along a segment the way an earlier one went (sets
    // whose triangles do not all face one side) gets points of its own, else its face is turned over.
    std::unordered_set<std::uint64_t> along;
    const auto segment = [](std::int32_t a, std::int32_t b) {
      return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
    };
    for (const auto& corner : set.corners) {
      std::array<Handle(StepGeom_CartesianPoint), 3> loopPoints;
      const std::array<std::uint64_t, 3> segments = {segment(corner[0], corner[1]), segment(corner[1], corner[2]),
                                                     segment(corner[2], corner[0])};
      if (along.count(segments[0]) + along.count(segments[1]) + along.count(segments[2]) > 0) {
        for (std::size_t i = 0; i < 3; ++i) {
          const gp_XYZ& p = set.points[static_cast<std::size_t>(corner[i])];
          loopPoints[i] = new StepGeom_CartesianPoint;
          loopPoints[i]->Init3D(noName, p.X(), p.Y(), p.Z());
          model->AddEntity(loopPoints[i]);
        }
      } else {
        along.insert(segments.begin(), segments.end());
        for (std::size_t i = 0; i < 3; ++i) {
          loopPoints[i] = points[static_cast<std::size_t>(corner[i])];
        }
      }
      const gp_XYZ& a = set.points[static_cast<std::size_t>(corner[0])];
      gp_XYZ n = (set.points[static_cast<std::size_t>(corner[1])] - a)
                     .Crossed(set.points[static_cast<std::size_t>(corner[2])] - a);
      n.Normalize();
      const std::array<std::int64_t, 4> plane = {std::llround(n.X() * 1e10), std::llround(n.Y() * 1e10),
                                                 std::llround(n.Z() * 1e10), std::llround(n.Dot(a) / unit * 1e10)};
      Handle(StepGeom_Plane)& surface = planes[plane];
      if (surface.IsNull()) {
        const Handle(TColStd_HArray1OfReal) ratios = new TColStd_HArray1OfReal(1, 3);
        ratios->SetValue(1, n.X());
        ratios->SetValue(2, n.Y());
        ratios->SetValue(3, n.Z());
        const Handle(StepGeom_Direction) normal = new StepGeom_Direction;
        normal->Init(noName, ratios);
        const Handle(StepGeom_Axis2Placement3d) axes = new StepGeom_Axis2Placement3d;
        axes->Init(noName, loopPoints[0], Standard_True, normal, Standard_False, Handle(StepGeom_Direction)());
        surface = new StepGeom_Plane;
        surface->Init(noName, axes);
        model->AddEntity(normal);
        model->AddEntity(axes);
        model->AddEntity(surface);
      }
      const Handle(StepGeom_HArray1OfCartesianPoint) polygon = new StepGeom_HArray1OfCartesianPoint(1, 3);
      for (int i = 0; i < 3; ++i) {
        polygon->SetValue(i + 1, loopPoints[static_cast<std::size_t>(i)]);
      }
      const Handle(StepShape_PolyLoop) loop = new StepShape_PolyLoop;
      loop->Init(noName, polygon);
      const Handle(StepShape_FaceOuterBound) bound = new StepShape_FaceOuterBound;
      bound->Init(noName, loop, Standard_True);
      const Handle(StepShape_HArray1OfFaceBound) bounds = new StepShape_HArray1OfFaceBound(1, 1);
      bounds->SetValue(1, bound);
      const Handle(StepShape_FaceSurface) face = new StepShape_FaceSurface;
      face->Init(noName, bounds, surface, Standard_True);
      model->AddEntity(loop);
      model->AddEntity(bound);
      model->AddEntity(face);
      faces->SetValue(k++, face);
    }
    found->second->SetCfsFaces(faces);
    standIns.push_back(standIn);
  }
  // The stand-ins, and what only they refer to (their loops, edges, curves and points), leave the file.
  const Interface_Graph graph(model);
  std::vector<char> dropped(static_cast<std::size_t>(model->NbEntities()) + 1, 0);
  std::vector<Handle(Standard_Transient)> pending = std::move(standIns);
  while (!pending.empty()) {
    const Handle(Standard_Transient) entity = pending.back();
    pending.pop_back();
    const Standard_Integer number = graph.EntityNumber(entity);
    if (number == 0 || dropped[static_cast<std::size_t>(number)]) {
      continue;
    }
    // Kept while something that stays refers to it.
    bool referred = false;
    for (Interface_EntityIterator by = graph.Sharings(entity); !referred && by.More(); by.Next()) {
      referred = dropped[static_cast<std::size_t>(graph.EntityNumber(by.Value()))] == 0;
    }
    if (referred) {
      continue;
    }
    dropped[static_cast<std::size_t>(number)] = 1;
    for (Interface_EntityIterator refers = graph.Shareds(entity); refers.More(); refers.Next()) {
      pending.push_back(refers.Value());
    }
  }
  std::vector<Handle(Standard_Transient)> kept;
  kept.reserve(dropped.size());
  for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
    if (!dropped[static_cast<std::size_t>(i)]) {
      kept.push_back(model->Value(i));
    }
  }
  model->ClearEntities();
  for (const Handle(Standard_Transient) & entity : kept) {
    model->AddEntity(entity);
  }
}

// The polylines of a set as a compound of wires, one a polyline; null when none has two distinct points.
TopoDS_Shape Wires(const ModelData_PolylineSet& set, std::size_t& polylines)
{
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  std::size_t added = 0;
  const auto& indices = set.Indices();
  for (std::size_t k = 0; k < set.NumberOfPolylines(); ++k) {
    std::size_t first = 0;
    std::size_t count = 0;
    set.Polyline(k, first, count);
    // Points at the same place as the one before add no edge.
    BRepBuilderAPI_MakePolygon polygon;
    for (std::size_t i = first; i < first + count; ++i) {
      polygon.Add(gp_Pnt(set.Point(static_cast<std::size_t>(indices[i]))));
    }
    if (polygon.IsDone()) {
      builder.Add(compound, polygon.Wire());
      ++added;
    }
  }
  polylines += added;
  return added > 0 ? TopoDS_Shape(compound) : TopoDS_Shape();
}

// True for a rotation with any translation, within 1e-9. The triple product of the columns rules
// out mirrors: diag(1,1,-1) passes the length and angle tests but gives -1.
bool IsRigid(const ModelData_Transformation& t)
{
  const auto& r = t.RotationPart();
  const gp_XYZ c0(r[0], r[3], r[6]), c1(r[1], r[4], r[7]), c2(r[2], r[5], r[8]);
  constexpr double tol = 1e-9;
  return std::abs(t.ScaleFactor() - 1) < tol && std::abs(c0.Modulus() - 1) < tol && std::abs(c1.Modulus() - 1) < tol &&
         std::abs(c2.Modulus() - 1) < tol && std::abs(c0.Dot(c1)) < tol && std::abs(c0.Dot(c2)) < tol &&
         std::abs(c1.Dot(c2)) < tol && c0.Crossed(c1).Dot(c2) > 0;
}

// Only for rigid or uniformly scaled transformations: SetValues splits the matrix into a scale and
// an orthogonalized rotation, so shear or uneven scale would be lost. The callers test IsRigid
// first.
gp_Trsf Trsf(const ModelData_Transformation& t)
{
  gp_Trsf trsf;
  trsf.SetValues(t.Value(0, 0), t.Value(0, 1), t.Value(0, 2), t.Value(0, 3), t.Value(1, 0), t.Value(1, 1),
                 t.Value(1, 2), t.Value(1, 3), t.Value(2, 0), t.Value(2, 1), t.Value(2, 2), t.Value(2, 3));
  return trsf;
}

// Handles shear, mirror and uneven scale, but GTransform may turn planes and cylinders into
// B-spline geometry. gp_GTrsf counts rows and columns from 1, Value from 0.
TopoDS_Shape Transformed(const TopoDS_Shape& shape, const ModelData_Transformation& t)
{
  gp_GTrsf g;
  for (int row = 1; row <= 3; ++row) {
    for (int column = 1; column <= 4; ++column) {
      g.SetValue(row, column, t.Value(row - 1, column - 1));
    }
  }
  return BRepBuilderAPI_GTransform(shape, g, true).Shape();
}

class DocumentBuilder
{
public:
  DocumentBuilder(const Handle(TDocStd_Document) & document, double scale, bool skipConstruction,
                  QuarnTool_StepFigures& figures, std::vector<FacetedSet>& faceted)
      : myShapes(XCAFDoc_DocumentTool::ShapeTool(document->Main())),
        myColors(XCAFDoc_DocumentTool::ColorTool(document->Main())), myScale(scale),
        mySkipConstruction(skipConstruction), myFigures(figures), myFaceted(faceted)
  {
  }

  // A label for `element` placed under `parent`; assemblies and parts are shared by their instances.
  void AddUnder(const TDF_Label& parent, const Handle(ModelData_ElementTarget) & element,
                const ModelData_Transformation& placement, const TCollection_ExtendedString& instanceName, int depth)
  {
    // The depth limit ends the recursion when instances refer to each other in a circle; anything
    // nested deeper than 512 is left out.
    if (element.IsNull() || depth > 512) {
      return;
    }
    // An instance gets no label of its own here. Its transformation is multiplied on the right, so
    // it acts before the outer placement. In a chain of instances the innermost name is the one
    // used, even if it is empty.
    if (const auto instance = Handle(ModelData_Instance)::DownCast(element)) {
      AddUnder(parent, instance->Reference(), placement * instance->Transformation(), instance->Name(), depth + 1);
      return;
    }
    TDF_Label label;
    ModelData_Transformation local = placement;
    if (!IsRigid(placement)) {
      // A placement STEP cannot hold (scale, mirror, shear) is applied to a copy of the shape.
      label = Standalone(element, placement, depth);
      local = ModelData_Transformation();
    } else {
      label = Shared(element, depth);
    }
    if (label.IsNull()) {
      return;
    }
    gp_Trsf trsf = Trsf(local);
    // PartLabel has already scaled the geometry, so only the offset is left to scale: for a model
    // in inches in a millimetre file, an offset of 2 becomes 50.8.
    trsf.SetTranslationPart(trsf.TranslationPart() * myScale);
    const TDF_Label component = myShapes->AddComponent(parent, label, TopLoc_Location(trsf));
    if (!component.IsNull() && instanceName.Length() > 0) {
      TDataStd_Name::Set(component, instanceName);
    }
    ++myFigures.instances;
  }

  TDF_Label NewAssembly(const TCollection_ExtendedString& name)
  {
    const TDF_Label label = myShapes->NewShape();
    TDataStd_Name::Set(label, name);
    return label;
  }

private:
  TDF_Label Shared(const Handle(ModelData_ElementTarget) & element, int depth)
  {
    const auto found = myLabels.find(element.get());
    if (found != myLabels.end()) {
      return found->second;
    }
    TDF_Label label;
    if (const auto assembly = Handle(ModelData_Assembly)::DownCast(element)) {
      label = NewAssembly(assembly->Name());
      // Stored before the children are visited, so an assembly met again below itself finds this
      // label and is not walked a second time.
      myLabels.emplace(element.get(), label);
      for (const auto& instance : assembly->Instances()) {
        AddUnder(label, instance, ModelData_Transformation(), TCollection_ExtendedString(), depth + 1);
      }
      return label;
    }
    if (const auto part = Handle(ModelData_Part)::DownCast(element)) {
      label = PartLabel(part, ModelData_Transformation());
    }
    // A null label is stored too, so a part that holds nothing is examined once and skipped when
    // it is met again.
    myLabels.emplace(element.get(), label);
    return label;
  }

  // Not cached, because the geometry depends on the placement: a mirrored part placed three times
  // gives three labels and counts as three parts.
  TDF_Label Standalone(const Handle(ModelData_ElementTarget) & element, const ModelData_Transformation& placement,
                       int depth)
  {
    if (const auto part = Handle(ModelData_Part)::DownCast(element)) {
      return PartLabel(part, placement);
    }
    if (const auto assembly = Handle(ModelData_Assembly)::DownCast(element)) {
      const TDF_Label label = NewAssembly(assembly->Name());
      for (const auto& instance : assembly->Instances()) {
        // The placement goes on to the children, and each product is tested anew: a mirrored
        // instance inside a mirrored assembly can come out rigid and use a shared label again.
        AddUnder(label, instance, placement, TCollection_ExtendedString(), depth + 1);
      }
      return label;
    }
    return TDF_Label();
  }

  // The part's exact bodies, or its triangle sets as faceted shells, in `placement` and in the
  // writer's unit; null when it holds nothing.
  TDF_Label PartLabel(const Handle(ModelData_Part) & part, const ModelData_Transformation& placement)
  {
    struct Piece {
      TopoDS_Shape shape;
      std::optional<Quantity_ColorRGBA> color;
      TCollection_ExtendedString name; // of the item it draws
      bool curves = false;             // wires: coloured as curves
      bool placed = false;             // already in `whole`
    };
    ModelData_Transformation toUnit;
    toUnit.SetScaleFactor(myScale);
    const ModelData_Transformation whole = toUnit * placement;
    std::vector<Piece> pieces;
    std::size_t faces = 0;
    std::vector<ModelData_PolyVertexSet> sets;
    for (const auto& representation : part->Representations()) {
      for (const ModelData_PolyVertexSet& set : representation.Get()) {
        sets.push_back(set);
      }
    }
    // Meshes that an exact body stands for are not written again; the body takes the mesh's item.
    std::vector<std::size_t> covered;
    if (const auto& brep = part->BRepRepresentation()) {
      for (const ModelData_BRepBody& body : brep->Get()) {
        const ModelData_PolyVertexSet* mesh = body.mesh_index < sets.size() ? &sets[body.mesh_index] : nullptr;
        if (mesh && mySkipConstruction && mesh->IsConstruction()) {
          covered.push_back(body.mesh_index);
          ++myFigures.skipped_construction_sets;
          continue;
        }
        if (!body.shape.IsNull()) {
          pieces.push_back({body.shape, ColorOf(body.appearance), mesh ? mesh->Name() : TCollection_ExtendedString()});
          covered.push_back(body.mesh_index);
          for (TopExp_Explorer e(body.shape, TopAbs_FACE); e.More(); e.Next()) {
            ++faces;
          }
        }
      }
    }
    const bool exact = !pieces.empty();
    for (std::size_t index = 0; index < sets.size(); ++index) {
      const ModelData_PolyVertexSet& set = sets[index];
      if (std::find(covered.begin(), covered.end(), index) != covered.end()) {
        continue;
      }
      if (mySkipConstruction && set.IsConstruction()) {
        ++myFigures.skipped_construction_sets;
        continue;
      }
      const std::optional<Quantity_ColorRGBA> color = set.HasAppearance() ? ColorOf(set.Appearance()) : std::nullopt;
      if (const ModelData_PolylineSet polylines(set); !polylines.IsNull()) {
        const TopoDS_Shape wires = Wires(polylines, myFigures.polylines);
        if (!wires.IsNull()) {
          pieces.push_back({wires, color, set.Name(), true});
        }
        continue;
      }
      if (const ModelData_PointSet points(set); !points.IsNull()) {
        // The writer leaves vertices of a compound out of the file: points are not written.
        myFigures.dropped_points += points.NumberOfPoints();
        continue;
      }
      const ModelData_IndexedTriangleSet triangles(set);
      if (triangles.IsNull() || triangles.NumberOfTriangles() == 0) {
        continue;
      }
      TopoDS_Shape shell = Faceted(triangles, whole, myFaceted, faces);
      if (!shell.IsNull()) {
        pieces.push_back({shell, color, set.Name(), false, true});
        myFigures.reversed_triangle_sets += triangles.IsReversed() ? 1 : 0;
      }
    }
    if (pieces.empty()) {
      return TDF_Label();
    }
    const bool identity = whole.IsIdentity();
    BRep_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    for (Piece& piece : pieces) {
      if (!identity && !piece.placed) {
        piece.shape = IsRigid(placement) ? BRepBuilderAPI_Transform(piece.shape, Trsf(whole), true).Shape()
                                         : Transformed(piece.shape, whole);
      }
      builder.Add(compound, piece.shape);
    }
    // One unnamed piece is the part's shape; otherwise the pieces are sub-shapes of a compound, so that
    // each can carry its item's name.
    const bool single = pieces.size() == 1 && pieces.front().name.Length() == 0;
    const TopoDS_Shape shape = single ? pieces.front().shape : TopoDS_Shape(compound);
    const TDF_Label label = myShapes->AddShape(shape, false);
    TDataStd_Name::Set(label, part->Name());
    // Each item's shape is named after the item. The writer names the curve set of a wire, not of a
    // compound of them: each wire of a piece of polylines is a sub-shape of its own.
    for (const Piece& piece : pieces) {
      const bool named = piece.name.Length() > 0;
      if (!piece.color && !named) {
        continue;
      }
      std::vector<TopoDS_Shape> subShapes;
      if (piece.curves && !single) {
        for (TopoDS_Iterator wire(piece.shape); wire.More(); wire.Next()) {
          subShapes.push_back(wire.Value());
        }
      } else {
        subShapes.push_back(piece.shape);
      }
      for (const TopoDS_Shape& sub : subShapes) {
        const TDF_Label target = single ? label : myShapes->AddSubShape(label, sub);
        if (target.IsNull()) {
          continue;
        }
        if (named) {
          TDataStd_Name::Set(target, piece.name);
        }
        if (piece.color) {
          myColors->SetColor(target, *piece.color, piece.curves ? XCAFDoc_ColorCurv : XCAFDoc_ColorSurf);
        }
      }
    }
    ++myFigures.parts;
    ++(exact ? myFigures.exact_parts : faces > 0 ? myFigures.faceted_parts : myFigures.curve_parts);
    myFigures.faces += faces;
    return label;
  }

  Handle(XCAFDoc_ShapeTool) myShapes;
  Handle(XCAFDoc_ColorTool) myColors;
  double myScale;
  bool mySkipConstruction;
  QuarnTool_StepFigures& myFigures;
  std::vector<FacetedSet>& myFaceted;
  std::unordered_map<const ModelData_ElementTarget*, TDF_Label> myLabels;
};

} // namespace

namespace {

// Whether every shape of the document's parts is a solid (or a compound of solids): no open shell, no
// loose face, wire or point.
bool FacetedSolidsOnly(const Handle(TDocStd_Document) & document)
{
  TDF_LabelSequence labels;
  XCAFDoc_DocumentTool::ShapeTool(document->Main())->GetShapes(labels);
  for (int i = 1; i <= labels.Length(); ++i) {
    if (!XCAFDoc_ShapeTool::IsSimpleShape(labels.Value(i))) {
      continue;
    }
    const TopoDS_Shape shape = XCAFDoc_ShapeTool::GetShape(labels.Value(i));
    if (TopExp_Explorer(shape, TopAbs_SHELL, TopAbs_SOLID).More() ||
        TopExp_Explorer(shape, TopAbs_FACE, TopAbs_SHELL).More() ||
        TopExp_Explorer(shape, TopAbs_EDGE, TopAbs_FACE).More() ||
        TopExp_Explorer(shape, TopAbs_VERTEX, TopAbs_EDGE).More()) {
      return false;
    }
  }
  return true;
}

QuarnTool_StepFigures WriteStep(const std::vector<QuarnTool_NamedModel>& models, const std::string& path,
                                const QuarnTool_ExportOptions& options)
{
  QuarnTool_StepFigures figures;
  const SilentMessenger silent;
  try {
    // One unit for the file: the first model's, when STEP has a name for it; otherwise millimetres.
    const double millimetres = models.empty() ? 1.0 : models.front().model.LengthUnit();
    const char* unit = StepUnit(millimetres);
    Handle(TDocStd_Document) document;
    XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", document);
    std::vector<FacetedSet> faceted;
    const char* documentUnit = unit ? unit : "MM";
    Interface_Static::SetCVal("xstep.cascade.unit", documentUnit);
    Interface_Static::SetCVal("write.step.unit", documentUnit);
    Interface_Static::SetCVal("write.step.schema", "AP214IS");
    {
      DocumentBuilder builder(document, 1.0, options.skip_construction, figures, faceted);
      for (const QuarnTool_NamedModel& named : models) {
        // Lengths of a model in another unit (or in one STEP has no name for) are scaled to the file's.
        const double factor = unit ? named.model.LengthUnit() / millimetres : named.model.LengthUnit();
        DocumentBuilder scaled(document, factor, options.skip_construction, figures, faceted);
        DocumentBuilder& use = factor == 1.0 ? builder : scaled;
        const TDF_Label root = use.NewAssembly(TCollection_ExtendedString(named.name.c_str(), Standard_True));
        for (const auto& element : named.model.Roots()) {
          use.AddUnder(root, element, ModelData_Transformation(), TCollection_ExtendedString(), 0);
        }
      }
    }
    XCAFDoc_DocumentTool::ShapeTool(document->Main())->UpdateAssemblies();
    if (figures.parts == 0) {
      XCAFApp_Application::GetApplication()->Close(document);
      throw QuarnTool_Error("the model has no geometry: nothing to write to " + path);
    }
    const auto newWriter = []() {
      auto writer = std::make_unique<STEPCAFControl_Writer>();
      // The names of items' shapes (sub-shapes of a part's) go on their representation items; the
      // writer defines the setting when it is first made.
      Interface_Static::SetIVal("write.stepcaf.subshapes.name", 1);
      writer->SetColorMode(true);
      writer->SetNameMode(true);
      return writer;
    };
    // Without exact bodies every part is triangles: faceted B-rep (poly loops, a fraction of the
    // entities of planar faces) when each is a closed solid, else the general form.
    std::unique_ptr<STEPCAFControl_Writer> writer = newWriter();
    bool transferred =
        figures.exact_parts == 0 && FacetedSolidsOnly(document) && writer->Transfer(document, STEPControl_FacetedBrep);
    if (!transferred) {
      writer = newWriter();
      transferred = writer->Transfer(document, STEPControl_AsIs);
    }
    if (!transferred) {
      XCAFApp_Application::GetApplication()->Close(document);
      throw QuarnTool_Error("cannot write " + path + ": the STEP translation failed");
    }
    try {
      FacetedEntities(writer->ChangeWriter(), faceted, path);
    } catch (...) {
      XCAFApp_Application::GetApplication()->Close(document);
      throw;
    }
    const IFSelect_ReturnStatus status = writer->Write(path.c_str());
    XCAFApp_Application::GetApplication()->Close(document);
    if (status != IFSelect_RetDone) {
      throw QuarnTool_Error("cannot write " + path);
    }
  } catch (const Standard_Failure& failure) {
    throw QuarnTool_Error("cannot write " + path + ": " + failure.GetMessageString());
  }
  return figures;
}

} // namespace

} // namespace quarn::tool

extern "C" QUARN_TOOL_MODULE_EXPORT int QuarnToolStep_Write(const quarn::tool::QuarnTool_StepRequest* request)
{
  // Nothing thrown crosses the module's edge: the caller gets the message and raises its own error.
  try {
    *request->figures = quarn::tool::WriteStep(*request->models, *request->path, *request->options);
    return 1;
  } catch (const std::exception& failure) {
    *request->error = failure.what();
  } catch (...) {
    *request->error = "cannot write " + *request->path + ": the STEP writer failed";
  }
  return 0;
}
