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
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <Quantity_ColorRGBA.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <Standard_Failure.hxx>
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
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>

namespace quarn::tool {

namespace {

// Open CASCADE prints to standard output by default; the tool keeps that for its own reports.
class SilentMessenger
{
public:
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

std::optional<Quantity_ColorRGBA> ColorOf(const ModelData_Appearance& appearance)
{
  ModelData_Color color;
  if (!appearance.ToColor(color)) {
    return std::nullopt;
  }
  return Quantity_ColorRGBA(Quantity_Color(color.Red(), color.Green(), color.Blue(), Quantity_TOC_sRGB), color.Alpha());
}

// The triangles of a set as one shell of planar faces sharing their vertices and edges (points at one
// position are one vertex: tessellations repeat them along the borders of their faces); a solid when
// the shell closes.
TopoDS_Shape FacetedShell(const ModelData_IndexedTriangleSet& set, std::size_t& faces)
{
  BRep_Builder builder;
  TopoDS_Shell shell;
  builder.MakeShell(shell);
  const std::size_t points = set.NumberOfPoints();
  std::vector<gp_Pnt> positions;
  std::vector<std::int32_t> same(points);
  {
    std::map<std::array<double, 3>, std::int32_t> index;
    for (std::size_t i = 0; i < points; ++i) {
      const gp_XYZ p = set.Point(i);
      const auto [it, added] =
          index.emplace(std::array<double, 3>{p.X(), p.Y(), p.Z()}, static_cast<std::int32_t>(positions.size()));
      if (added) {
        positions.emplace_back(p);
      }
      same[i] = it->second;
    }
  }
  std::vector<TopoDS_Vertex> vertices(positions.size());
  std::map<std::pair<std::int32_t, std::int32_t>, TopoDS_Edge> edges;
  const auto vertex = [&](std::int32_t i) -> const TopoDS_Vertex& {
    TopoDS_Vertex& v = vertices[static_cast<std::size_t>(i)];
    if (v.IsNull()) {
      builder.MakeVertex(v, positions[static_cast<std::size_t>(i)], Precision::Confusion());
    }
    return v;
  };
  const auto edge = [&](std::int32_t a, std::int32_t b) -> TopoDS_Edge {
    const auto key = std::minmax(a, b);
    auto it = edges.find(key);
    if (it == edges.end()) {
      BRepBuilderAPI_MakeEdge make(vertex(key.first), vertex(key.second));
      if (!make.IsDone()) {
        return TopoDS_Edge();
      }
      it = edges.emplace(key, make.Edge()).first;
    }
    return TopoDS::Edge(a == key.first ? it->second : it->second.Reversed());
  };
  std::size_t added = 0;
  for (std::size_t t = 0; t < set.NumberOfTriangles(); ++t) {
    std::int32_t a = 0, b = 0, c = 0;
    set.Triangle(t, a, b, c);
    a = same[static_cast<std::size_t>(a)];
    b = same[static_cast<std::size_t>(b)];
    c = same[static_cast<std::size_t>(c)];
    const gp_Vec n =
        gp_Vec(positions[static_cast<std::size_t>(a)], positions[static_cast<std::size_t>(b)])
            .Crossed(gp_Vec(positions[static_cast<std::size_t>(a)], positions[static_cast<std::size_t>(c)]));
    if (n.Magnitude() <= 1e-300 || a == b || b == c || a == c) {
      continue; // a degenerate triangle has no plane
    }
    const TopoDS_Edge ab = edge(a, b), bc = edge(b, c), ca = edge(c, a);
    if (ab.IsNull() || bc.IsNull() || ca.IsNull()) {
      continue;
    }
    TopoDS_Wire wire;
    builder.MakeWire(wire);
    builder.Add(wire, ab);
    builder.Add(wire, bc);
    builder.Add(wire, ca);
    BRepBuilderAPI_MakeFace make(gp_Pln(positions[static_cast<std::size_t>(a)], gp_Dir(n)), wire, true);
    if (make.IsDone()) {
      builder.Add(shell, make.Face());
      ++added;
    }
  }
  faces += added;
  if (added == 0) {
    return TopoDS_Shape();
  }
  if (!BRep_Tool::IsClosed(shell)) {
    return shell;
  }
  shell.Closed(true);
  TopoDS_Solid solid;
  builder.MakeSolid(solid);
  builder.Add(solid, shell);
  return solid;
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

bool IsRigid(const ModelData_Transformation& t)
{
  const auto& r = t.RotationPart();
  const gp_XYZ c0(r[0], r[3], r[6]), c1(r[1], r[4], r[7]), c2(r[2], r[5], r[8]);
  constexpr double tol = 1e-9;
  return std::abs(t.ScaleFactor() - 1) < tol && std::abs(c0.Modulus() - 1) < tol && std::abs(c1.Modulus() - 1) < tol &&
         std::abs(c2.Modulus() - 1) < tol && std::abs(c0.Dot(c1)) < tol && std::abs(c0.Dot(c2)) < tol &&
         std::abs(c1.Dot(c2)) < tol && c0.Crossed(c1).Dot(c2) > 0;
}

gp_Trsf Trsf(const ModelData_Transformation& t)
{
  gp_Trsf trsf;
  trsf.SetValues(t.Value(0, 0), t.Value(0, 1), t.Value(0, 2), t.Value(0, 3), t.Value(1, 0), t.Value(1, 1),
                 t.Value(1, 2), t.Value(1, 3), t.Value(2, 0), t.Value(2, 1), t.Value(2, 2), t.Value(2, 3));
  return trsf;
}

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
                  QuarnTool_StepFigures& figures)
      : myShapes(XCAFDoc_DocumentTool::ShapeTool(document->Main())),
        myColors(XCAFDoc_DocumentTool::ColorTool(document->Main())), myScale(scale),
        mySkipConstruction(skipConstruction), myFigures(figures)
  {
  }

  // A label for `element` placed under `parent`; assemblies and parts are shared by their instances.
  void AddUnder(const TDF_Label& parent, const Handle(ModelData_ElementTarget) & element,
                const ModelData_Transformation& placement, const TCollection_ExtendedString& instanceName, int depth)
  {
    if (element.IsNull() || depth > 512) {
      return;
    }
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
      myLabels.emplace(element.get(), label);
      for (const auto& instance : assembly->Instances()) {
        AddUnder(label, instance, ModelData_Transformation(), TCollection_ExtendedString(), depth + 1);
      }
      return label;
    }
    if (const auto part = Handle(ModelData_Part)::DownCast(element)) {
      label = PartLabel(part, ModelData_Transformation());
    }
    myLabels.emplace(element.get(), label);
    return label;
  }

  TDF_Label Standalone(const Handle(ModelData_ElementTarget) & element, const ModelData_Transformation& placement,
                       int depth)
  {
    if (const auto part = Handle(ModelData_Part)::DownCast(element)) {
      return PartLabel(part, placement);
    }
    if (const auto assembly = Handle(ModelData_Assembly)::DownCast(element)) {
      const TDF_Label label = NewAssembly(assembly->Name());
      for (const auto& instance : assembly->Instances()) {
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
    };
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
      TopoDS_Shape shell = FacetedShell(triangles, faces);
      if (!shell.IsNull()) {
        pieces.push_back({shell, color, set.Name()});
        myFigures.reversed_triangle_sets += triangles.IsReversed() ? 1 : 0;
      }
    }
    if (pieces.empty()) {
      return TDF_Label();
    }
    ModelData_Transformation toUnit;
    toUnit.SetScaleFactor(myScale);
    const ModelData_Transformation whole = toUnit * placement;
    const bool identity = whole.IsIdentity();
    BRep_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    for (Piece& piece : pieces) {
      if (!identity) {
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
    const char* documentUnit = unit ? unit : "MM";
    Interface_Static::SetCVal("xstep.cascade.unit", documentUnit);
    Interface_Static::SetCVal("write.step.unit", documentUnit);
    Interface_Static::SetCVal("write.step.schema", "AP214IS");
    {
      DocumentBuilder builder(document, 1.0, options.skip_construction, figures);
      for (const QuarnTool_NamedModel& named : models) {
        // Lengths of a model in another unit (or in one STEP has no name for) are scaled to the file's.
        const double factor = unit ? named.model.LengthUnit() / millimetres : named.model.LengthUnit();
        DocumentBuilder scaled(document, factor, options.skip_construction, figures);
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
