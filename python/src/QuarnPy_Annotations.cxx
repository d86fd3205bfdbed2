// quarn._quarn's annotations, saved views and cameras, and the attributes of every element, set,
// annotation and view.
//
// An annotation's drawing keeps one coordinate buffer and a list of primitives, each a run of those
// points; the arrays here view both as they stand (the primitives as a structured array), so that a
// markup of thousands of polylines costs no copy. Texts, blocks' parents, references and cameras are
// small and come as Python values.

#include <QuarnPy_Objects.hxx>

#include <ModelData_AnnotationDrawing.hxx>
#include <ModelData_Assembly.hxx>
#include <ModelData_ModelVisitor.hxx>

#include <pybind11/stl.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <unordered_set>

namespace quarn::python {

// The structured views read the records where they stand: their layout must be what offsetof says.
static_assert(std::is_standard_layout_v<ModelData_AnnotationPrimitive>, "primitives are viewed as records");
// offsetof is only guaranteed for standard-layout types, and BlockDtype takes its field offsets
// from it.
static_assert(std::is_standard_layout_v<ModelData_AnnotationBlock>, "blocks are viewed as records");
// BlockDtype reads a block's anchor as three packed doubles, so padding or an extra member in
// gp_XYZ would shift the values Python sees.
static_assert(std::is_standard_layout_v<gp_XYZ> && sizeof(gp_XYZ) == 3 * sizeof(double), "gp_XYZ is x, y, z");
// Both dtypes read kind as a four-byte integer. A narrower underlying type would make the array
// take in bytes that follow the member.
static_assert(sizeof(ModelData_AnnotationPrimitive::Kind) == 4 && sizeof(ModelData_AnnotationBlock::Kind) == 4,
              "kinds are viewed as int32");
// quarn.PrimitiveKind and quarn.BlockKind number the kinds as the host does.
static_assert(static_cast<int>(ModelData_AnnotationPrimitive::Kind::Polyline) == 0 &&
              static_cast<int>(ModelData_AnnotationPrimitive::Kind::Triangles) == 1 &&
              static_cast<int>(ModelData_AnnotationPrimitive::Kind::Points) == 2 &&
              static_cast<int>(ModelData_AnnotationPrimitive::Kind::Text) == 3);
// These numbers reach Python raw through the kind field of the block array, with no conversion on
// the way. Reordering the enum must stop the build here, or scripts would read one kind as
// another.
static_assert(static_cast<int>(ModelData_AnnotationBlock::Kind::ScreenPlane) == 0 &&
              static_cast<int>(ModelData_AnnotationBlock::Kind::FixedSize) == 1 &&
              static_cast<int>(ModelData_AnnotationBlock::Kind::Symbol) == 2);

namespace {

// The kind decides which accessor is read, so each value comes out as the matching Python type.
// The switch has no default label: a kind without its own case drops out of it and becomes None.
py::object AttributeValue(const ModelData_AttributeValue& value)
{
  switch (value.GetKind()) {
  case ModelData_AttributeValue::Kind::Integer:
    return py::int_(value.IntegerValue());
  case ModelData_AttributeValue::Kind::Unsigned:
    return py::int_(value.UnsignedValue());
  case ModelData_AttributeValue::Kind::Real:
    return py::float_(value.RealValue());
  case ModelData_AttributeValue::Kind::Text:
    return QuarnPy_Name(value.TextValue());
  // The braces give the two locals a scope of their own; without them the later case label would
  // jump past their initialisation, which C++ rejects.
  case ModelData_AttributeValue::Kind::Time: {
    const py::module_ datetime = py::module_::import("datetime");
    // With an explicit UTC zone the datetime is timezone-aware and does not depend on the local
    // zone of the machine. A value of 0 gives 1970-01-01 00:00:00+00:00.
    const py::object utc = datetime.attr("timezone").attr("utc");
    try {
      // Only this conversion is inside the try: a datetime module that cannot be imported still
      // raises, while a failing conversion falls back to the integer.
      return datetime.attr("datetime").attr("fromtimestamp")(value.IntegerValue(), utc);
    } catch (const py::error_already_set&) {
      // A file may say any 64-bit time; one outside datetime's years stays its count of seconds.
      return py::int_(value.IntegerValue());
    }
  }
  case ModelData_AttributeValue::Kind::None:
    break;
  }
  return py::none();
}

// Gives the text stored under "kind" in the dict that Reference builds, so scripts compare against
// these exact words. Unknown and any value outside the enum both end at "unknown". The strings are
// literals, so the caller has nothing to free.
const char* ReferenceKind(ModelData_AnnotationReference::Kind kind)
{
  switch (kind) {
  case ModelData_AnnotationReference::Kind::Occurrence:
    return "occurrence";
  case ModelData_AnnotationReference::Kind::Part:
    return "part";
  case ModelData_AnnotationReference::Kind::Item:
    return "item";
  case ModelData_AnnotationReference::Kind::Annotation:
    return "annotation";
  case ModelData_AnnotationReference::Kind::Leader:
    return "leader";
  case ModelData_AnnotationReference::Kind::Topology:
    return "topology";
  case ModelData_AnnotationReference::Kind::Unknown:
    break;
  }
  return "unknown";
}

// The host element a reference became: a Node for an instance, a Part, an Annotation; None otherwise.
py::object Element(const QuarnPy_DocumentPtr& document, const Standard_Transient* element)
{
  // A reference that was not resolved to an element in the host has a null pointer here; its dict
  // then still carries the identifiers, with "element" set to None.
  if (!element) {
    return py::none();
  }
  // The model holds the element; a handle made from it only adds a reference while it is used.
  auto* transient = const_cast<Standard_Transient*>(element);
  // Each cast gives null when the object is of another class, so the tests run in turn until one
  // fits. The count of references lives inside the object, which is why a handle can be made from
  // a plain pointer without starting a second count.
  if (auto* instance = dynamic_cast<ModelData_Instance*>(transient)) {
    const Handle(ModelData_Instance) handle(instance);
    // The node takes the instance together with what the instance refers to, so both are at hand
    // without another lookup.
    return py::cast(QuarnPy_Node{document, handle, handle->Reference()});
  }
  if (auto* part = dynamic_cast<ModelData_Part*>(transient)) {
    return QuarnPy_PartOf(document, Handle(ModelData_Part)(part));
  }
  if (auto* annotation = dynamic_cast<ModelData_Annotation*>(transient)) {
    return py::cast(QuarnPy_Annotation{document, Handle(ModelData_Annotation)(annotation)});
  }
  // An element of any other class is not an error: the reference is still described by its kind
  // and identifiers.
  return py::none();
}

// A reference as a dict. One that may be absent (an occurrence, a leader's end) is None when it names
// nothing: Kind::Unknown with no identifier.
py::object Reference(const QuarnPy_DocumentPtr& document, const ModelData_AnnotationReference& reference,
                     bool optional = true)
{
  // All four tests must hold. A reference of Unknown kind with source_type 5 and identifier 0
  // still says something about its source, so it is kept as a dict. Callers pass optional = false
  // for targets, which makes those a dict even when everything in them is empty.
  if (optional && reference.kind == ModelData_AnnotationReference::Kind::Unknown && reference.unique_identifier == 0 &&
      reference.source_type == 0 && !reference.element) {
    return py::none();
  }
  py::dict result;
  result["kind"] = ReferenceKind(reference.kind);
  result["source_type"] = reference.source_type;
  result["unique_identifier"] = reference.unique_identifier;
  // The file structure's identifier is four numbers; as a tuple it can be compared and used as a
  // dict key.
  result["file_structure"] = py::make_tuple(reference.file_structure[0], reference.file_structure[1],
                                            reference.file_structure[2], reference.file_structure[3]);
  // The two topology keys exist only for this kind, so Python code must look at "kind" before
  // reading them.
  if (reference.kind == ModelData_AnnotationReference::Kind::Topology) {
    result["body_index"] = reference.body_index;
    py::list indexes;
    for (const std::uint32_t index : reference.topology_indexes) {
      indexes.append(index);
    }
    result["topology_indexes"] = indexes;
  }
  result["element"] = Element(document, reference.element);
  // The function returns py::object while the local is a py::dict; the move hands over the
  // reference it holds instead of taking a second one.
  return std::move(result);
}

// Describes one primitive to NumPy by names, formats and byte offsets, plus the full record size.
// The offsets skip padding, and members left out of the list are stepped over. The formats are
// written by hand and little-endian: they must follow the member types when those change, and they
// match the memory only on a little-endian host.
py::dtype PrimitiveDtype()
{
  using P = ModelData_AnnotationPrimitive;
  py::list names;
  py::list formats;
  py::list offsets;
  const auto field = [&](const char* name, const char* format, std::size_t offset) {
    names.append(name);
    formats.append(format);
    offsets.append(offset);
  };
  field("kind", "<i4", offsetof(P, kind));
  // For polylines, triangles and points this counts points in the coordinate buffer, not doubles.
  // For a Text primitive it is the index of the text in the drawing's list of texts.
  field("first", "<u4", offsetof(P, first));
  field("count", "<u4", offsetof(P, count));
  // The subarray format adds an axis: for n primitives, the color field has shape (n, 4).
  field("color", "(4,)<f4", offsetof(P, color));
  field("line_width", "<f8", offsetof(P, line_width));
  // This is the raw number, so a primitive outside any block shows the value of
  // ModelData_AnnotationBlock::None here, whereas the block property of AnnotationText turns it
  // into Python's None.
  field("block", "<u4", offsetof(P, block));
  // The item size is that of the C++ record, so stepping from one item to the next matches
  // stepping through the vector, including any padding at the end.
  return py::dtype(names, formats, offsets, sizeof(P));
}

// Works as PrimitiveDtype does, with the same duty to keep the formats in step with the members of
// the block record.
py::dtype BlockDtype()
{
  using B = ModelData_AnnotationBlock;
  py::list names;
  py::list formats;
  py::list offsets;
  names.append("kind");
  formats.append("<i4");
  offsets.append(offsetof(B, kind));
  names.append("anchor");
  formats.append("(3,)<f8");
  offsets.append(offsetof(B, anchor));
  names.append("parent");
  formats.append("<u4");
  offsets.append(offsetof(B, parent));
  return py::dtype(names, formats, offsets, sizeof(B));
}

// A drawing of an annotation or of one of its leaders; the annotation keeps it where it is.
struct Drawing {
  QuarnPy_DocumentPtr document;
  // A counted reference to the owner of the drawing. While it is held, the memory behind the plain
  // pointer below, and behind arrays made from it, is not released with the annotation.
  Handle(ModelData_Annotation) annotation;
  const ModelData_AnnotationDrawing* drawing = nullptr;
};

// One text of a drawing with the primitive that gives it colour and block. Both plain pointers
// lead into vectors of the drawing, so they rely on the annotation handle for their lifetime and
// on those vectors not being changed.
struct Text {
  QuarnPy_DocumentPtr document;
  Handle(ModelData_Annotation) annotation;
  const ModelData_AnnotationText* text = nullptr;
  const ModelData_AnnotationPrimitive* primitive = nullptr; // the one that draws it, if any
};

// Keeps the leader's position rather than a pointer and looks it up on every access.
struct Leader {
  QuarnPy_DocumentPtr document;
  Handle(ModelData_Annotation) annotation;
  std::size_t index = 0;

  // The index is not checked here; it must be below the number of leaders. The "leaders" property,
  // which creates these objects, loops only over valid positions.
  const ModelData_AnnotationLeader& Get() const { return annotation->Leaders()[index]; }
};

// Per primitive of `kind`, the view of its points (k×3; triangles t×3×3).
py::list Runs(const py::object& self, ModelData_AnnotationPrimitive::Kind kind)
{
  // The Python object is taken, not just the C++ drawing, because each view is made with it as the
  // owner of the memory it points into.
  const Drawing& d = self.cast<const Drawing&>();
  py::list result;
  const double* points = d.drawing->Coordinates().data();
  for (const ModelData_AnnotationPrimitive& primitive : d.drawing->Primitives()) {
    if (primitive.kind != kind) {
      continue;
    }
    // first counts points of three doubles each, so a run with first = 10 begins at double 30. The
    // widening comes before the product with 3 so that it is computed in std::size_t. The run must
    // lie within the coordinate buffer, as nothing is compared with its size here.
    const double* first = points + 3 * static_cast<std::size_t>(primitive.first);
    if (kind == ModelData_AnnotationPrimitive::Kind::Triangles) {
      // count is in points, three to a triangle: 12 points give shape (4, 3, 3). The division
      // rounds down, so with 14 points the last two would be outside the view.
      result.append(QuarnPy_View(self, first, {static_cast<py::ssize_t>(primitive.count / 3), 3, 3}));
    } else {
      result.append(QuarnPy_View(self, first, {static_cast<py::ssize_t>(primitive.count), 3}));
    }
  }
  return result;
}

// Describes one change that a view makes to an element. The target is a dict in every case, while
// the occurrence may be None.
py::dict Override(const QuarnPy_DocumentPtr& document, const ModelData_ViewOverride& o)
{
  py::dict result;
  result["target"] = Reference(document, o.target, false);
  result["occurrence"] = Reference(document, o.occurrence);
  // Three outcomes: True, False, or None when the override leaves visibility alone. Scripts should
  // therefore test for None before testing for truth. Both arms are wrapped as py::object because
  // the conditional operator needs one common type.
  result["shown"] = o.shown ? py::object(py::bool_(*o.shown)) : py::object(py::none());
  // None here means that the override leaves the placement alone, which is not the same as an
  // identity matrix.
  result["placement"] = o.placement ? py::object(QuarnPy_Matrix4(*o.placement)) : py::object(py::none());
  return result;
}

// Passes on the filter's two lists and their inclusive flags as they stand. Nothing is filtered
// here; applying the rule is left to the Python side.
py::dict Filter(const QuarnPy_DocumentPtr& document, const ModelData_ViewFilter& f)
{
  py::dict result;
  result["layers_inclusive"] = f.layers_inclusive;
  py::list layers;
  for (const std::uint32_t layer : f.layers) {
    layers.append(layer);
  }
  result["layers"] = layers;
  result["entities_inclusive"] = f.entities_inclusive;
  py::list entities;
  for (const ModelData_AnnotationReference& entity : f.entities) {
    // An entity that names nothing becomes None in the list instead of being dropped, so positions
    // still match the filter's own list.
    entities.append(Reference(document, entity));
  }
  result["entities"] = entities;
  return result;
}

// Counts the distinct annotations and views on first visits, as ModelData_AnnotationSummary does.
class Collector : public ModelData_ModelVisitor
{
public:
  explicit Collector(const QuarnPy_DocumentPtr& document) : myDocument(document) {}

  // The transformation is ignored: annotations and views are handed out as stored, not placed by
  // the path that led to them. A repeat visit collects nothing and answers false, so an instance
  // used in several places contributes once.
  bool VisitEnter(const Handle(ModelData_Instance) & instance, const ModelData_Transformation&,
                  bool isFirstVisit) override
  {
    if (isFirstVisit) {
      Collect(*instance);
    }
    return isFirstVisit;
  }
  bool VisitEnter(const Handle(ModelData_Assembly) & assembly, const ModelData_Transformation&,
                  bool isFirstVisit) override
  {
    if (isFirstVisit) {
      Collect(*assembly);
    }
    return isFirstVisit;
  }
  void VisitPart(const Handle(ModelData_Part) & part, const ModelData_Transformation&, bool isFirstVisit) override
  {
    if (isFirstVisit) {
      Collect(*part);
    }
  }

  // In order of first meeting. The callers move these vectors out once the walk is over, so a
  // collector serves a single walk.
  std::vector<QuarnPy_Annotation> annotations;
  std::vector<QuarnPy_SavedView> views;

private:
  // The first-visit flag only keeps an element from being read twice. The same annotation or view
  // may also hang on two different elements, so insert().second is tested as well: it is true only
  // when the pointer was not yet in the set.
  void Collect(const ModelData_ElementTarget& element)
  {
    for (const Handle(ModelData_Annotation) & annotation : element.Annotations()) {
      if (mySeen.insert(annotation.get()).second) {
        annotations.push_back({myDocument, annotation});
      }
    }
    for (const Handle(ModelData_View) & view : element.Views()) {
      if (mySeen.insert(view.get()).second) {
        views.push_back({myDocument, view});
      }
    }
  }

  QuarnPy_DocumentPtr myDocument;
  // One set serves annotations and views alike, since two live objects cannot share an address. It
  // holds plain pointers and no references; the objects stay alive through the model and the
  // handles already collected.
  std::unordered_set<const Standard_Transient*> mySeen;
};

// The number behind __hash__. Equality below compares handles, which means the same object, so
// equal wrappers have the same address and hash, as Python's sets and dicts require.
template <class T> std::size_t Address(const T& object)
{
  return reinterpret_cast<std::uintptr_t>(object.get());
}

} // namespace

// Flattens the attributes by name and drops their groups. The first entry of a name wins: with
// Mass = 1 in group A and then Mass = 2 in group B, the result is {"Mass": 1}.
// QuarnPy_AttributeEntries gives both.
py::dict QuarnPy_AttributeDict(const ModelData_Attributes& attributes)
{
  py::dict result;
  for (const ModelData_Attribute& entry : attributes.Entries()) {
    // The test for duplicates uses the converted name, since that is the key the dict will hold.
    const py::str name = QuarnPy_Name(entry.name);
    if (!result.contains(name)) {
      result[name] = AttributeValue(entry.value);
    }
  }
  return result;
}

// Keeps what the dict form loses: order, groups and repeated names, as (group, name, value)
// tuples.
py::list QuarnPy_AttributeEntries(const ModelData_Attributes& attributes)
{
  py::list result;
  for (const ModelData_Attribute& entry : attributes.Entries()) {
    result.append(py::make_tuple(QuarnPy_Name(entry.group), QuarnPy_Name(entry.name), AttributeValue(entry.value)));
  }
  return result;
}

// Lists only what is attached to this one element, without going down to its children and without
// removing duplicates; QuarnPy_ModelAnnotations does both for the whole model.
std::vector<QuarnPy_Annotation> QuarnPy_AnnotationsOf(const QuarnPy_DocumentPtr& document,
                                                      const ModelData_ElementTarget& element)
{
  std::vector<QuarnPy_Annotation> result;
  for (const Handle(ModelData_Annotation) & annotation : element.Annotations()) {
    result.push_back({document, annotation});
  }
  return result;
}

std::vector<QuarnPy_SavedView> QuarnPy_ViewsOf(const QuarnPy_DocumentPtr& document,
                                               const ModelData_ElementTarget& element)
{
  std::vector<QuarnPy_SavedView> result;
  for (const Handle(ModelData_View) & view : element.Views()) {
    result.push_back({document, view});
  }
  return result;
}

// Walks the whole model anew on every call, so a script that needs the list repeatedly should keep
// it. The views met on the way are gathered too and thrown away.
std::vector<QuarnPy_Annotation> QuarnPy_ModelAnnotations(const QuarnPy_DocumentPtr& document)
{
  Collector collector(document);
  document->outcome.model.Accept(collector);
  // A member of a local object is not moved on return by itself; without std::move the vector
  // would be copied, raising the count of every handle in it.
  return std::move(collector.annotations);
}

std::vector<QuarnPy_SavedView> QuarnPy_ModelViews(const QuarnPy_DocumentPtr& document)
{
  Collector collector(document);
  document->outcome.model.Accept(collector);
  return std::move(collector.views);
}

// Registers the classes through which Python reads all this. The properties are read-only, and
// those returning lists build a new one on each access, so changing such a list does not touch the
// model. To be called once per module, as pybind11 refuses to register a type twice.
void QuarnPy_BindAnnotations(py::module_& module)
{
  py::class_<Drawing>(module, "Drawing")
      .def_property_readonly("points",
                             [](py::object self) {
                               // self comes as a Python object because the view needs it as owner
                               // of the buffer; a plain const Drawing& would give only the data.
                               const Drawing& d = self.cast<const Drawing&>();
                               return QuarnPy_View(self, d.drawing->Coordinates().data(),
                                                   {static_cast<py::ssize_t>(d.drawing->NumberOfPoints()), 3});
                             })
      .def_property_readonly("primitives",
                             [](py::object self) {
                               const Drawing& d = self.cast<const Drawing&>();
                               const auto& primitives = d.drawing->Primitives();
                               return QuarnPy_RecordView(self, PrimitiveDtype(), primitives.data(), primitives.size());
                             })
      .def_property_readonly("blocks",
                             [](py::object self) {
                               const Drawing& d = self.cast<const Drawing&>();
                               const auto& blocks = d.drawing->Blocks();
                               return QuarnPy_RecordView(self, BlockDtype(), blocks.data(), blocks.size());
                             })
      .def_property_readonly("texts",
                             [](const Drawing& d) {
                               // The primitive that draws each text gives its colour and block.
                               std::vector<const ModelData_AnnotationPrimitive*> drawnBy(d.drawing->Texts().size());
                               for (const ModelData_AnnotationPrimitive& primitive : d.drawing->Primitives()) {
                                 // The first primitive to draw a text wins, and an index beyond
                                 // the texts is skipped. With three texts and Text primitives
                                 // whose first is 1, 1 and 5, text 1 gets the first of them, the
                                 // second changes nothing and the third is passed over; texts 0
                                 // and 2 keep a null primitive.
                                 if (primitive.kind == ModelData_AnnotationPrimitive::Kind::Text &&
                                     primitive.first < drawnBy.size() && !drawnBy[primitive.first]) {
                                   drawnBy[primitive.first] = &primitive;
                                 }
                               }
                               std::vector<Text> texts;
                               for (std::size_t i = 0; i < drawnBy.size(); ++i) {
                                 // Each text carries its own annotation handle, so it stays usable
                                 // after the Drawing it came from is gone.
                                 texts.push_back({d.document, d.annotation, &d.drawing->Texts()[i], drawnBy[i]});
                               }
                               return texts;
                             })
      .def_property_readonly("polyline_count", [](const Drawing& d) { return d.drawing->NumberOfPolylines(); })
      .def_property_readonly("triangle_count", [](const Drawing& d) { return d.drawing->NumberOfTriangles(); })
      .def("polylines", [](py::object self) { return Runs(self, ModelData_AnnotationPrimitive::Kind::Polyline); })
      .def("triangles", [](py::object self) { return Runs(self, ModelData_AnnotationPrimitive::Kind::Triangles); })
      .def("point_runs", [](py::object self) { return Runs(self, ModelData_AnnotationPrimitive::Kind::Points); })
      .def("__bool__", [](const Drawing& d) { return !d.drawing->IsEmpty(); })
      .def("__repr__", [](const Drawing& d) {
        return "<quarn.Drawing: " + std::to_string(d.drawing->Primitives().size()) + " primitives, " +
               std::to_string(d.drawing->NumberOfPolylines()) + " polylines, " +
               std::to_string(d.drawing->NumberOfTriangles()) + " triangles, " +
               std::to_string(d.drawing->Texts().size()) + " texts>";
      });

  py::class_<Text>(module, "AnnotationText")
      .def_property_readonly("text", [](const Text& t) { return QuarnPy_Name(t.text->text); })
      .def_property_readonly("font_name", [](const Text& t) { return QuarnPy_Name(t.text->font_name); })
      .def_property_readonly("font_size", [](const Text& t) { return t.text->font_size; })
      .def_property_readonly("font_attributes", [](const Text& t) { return t.text->font_attributes; })
      .def_property_readonly("origin", [](const Text& t) { return QuarnPy_Vector3(t.text->origin); })
      .def_property_readonly("x_axis", [](const Text& t) { return QuarnPy_Vector3(t.text->x_axis); })
      .def_property_readonly("y_axis", [](const Text& t) { return QuarnPy_Vector3(t.text->y_axis); })
      .def_property_readonly("width", [](const Text& t) { return t.text->width; })
      .def_property_readonly("height", [](const Text& t) { return t.text->height; })
      .def_property_readonly("color",
                             [](const Text& t) -> py::object {
                               // A text that no primitive draws has no colour of its own to
                               // report, so None is returned, not a default colour.
                               if (!t.primitive) {
                                 return py::none();
                               }
                               const auto& v = t.primitive->color.Values();
                               return py::make_tuple(v[0], v[1], v[2], v[3]);
                             })
      .def_property_readonly("block",
                             [](const Text& t) -> py::object {
                               // Two cases give None: no primitive draws the text, or the one that
                               // does belongs to no block.
                               if (!t.primitive || t.primitive->block == ModelData_AnnotationBlock::None) {
                                 return py::none();
                               }
                               return py::int_(t.primitive->block);
                             })
      .def("__repr__", [](const Text& t) {
        // Python's repr quotes and escapes the text, so one with line breaks still prints on a
        // single line.
        return "<quarn.AnnotationText " + py::repr(QuarnPy_Name(t.text->text)).cast<std::string>() + ">";
      });

  py::class_<Leader>(module, "Leader")
      .def_property_readonly("name", [](const Leader& l) { return QuarnPy_Name(l.Get().name); })
      .def_property_readonly("drawing",
                             [](const Leader& l) {
                               // The result is an ordinary Drawing whose pointer leads into the
                               // leader, itself kept by the annotation. With its own handle it can
                               // outlive the Leader object.
                               return Drawing{l.document, l.annotation, &l.Get().drawing};
                             })
      .def_property_readonly("start", [](const Leader& l) { return Reference(l.document, l.Get().start); })
      .def_property_readonly("end", [](const Leader& l) { return Reference(l.document, l.Get().end); });

  py::class_<QuarnPy_Annotation>(module, "Annotation")
      .def_property_readonly("name", [](const QuarnPy_Annotation& a) { return QuarnPy_Name(a.annotation->Name()); })
      .def_property_readonly("type", [](const QuarnPy_Annotation& a) { return a.annotation->Type(); })
      .def_property_readonly("subtype", [](const QuarnPy_Annotation& a) { return a.annotation->SubType(); })
      .def_property_readonly("shown", [](const QuarnPy_Annotation& a) { return a.annotation->IsShown(); })
      .def_property_readonly("drawing",
                             [](const QuarnPy_Annotation& a) {
                               return Drawing{a.document, a.annotation, &a.annotation->Drawing()};
                             })
      .def_property_readonly("leaders",
                             [](const QuarnPy_Annotation& a) {
                               std::vector<Leader> leaders;
                               for (std::size_t i = 0; i < a.annotation->Leaders().size(); ++i) {
                                 leaders.push_back({a.document, a.annotation, i});
                               }
                               return leaders;
                             })
      .def_property_readonly("links",
                             [](const QuarnPy_Annotation& a) {
                               py::list links;
                               for (const ModelData_AnnotationLink& link : a.annotation->Links()) {
                                 py::dict entry;
                                 // Passing false keeps the target a dict even if it names nothing,
                                 // so a script can read its keys without testing for None first.
                                 entry["target"] = Reference(a.document, link.target, false);
                                 entry["occurrence"] = Reference(a.document, link.occurrence);
                                 links.append(entry);
                               }
                               return links;
                             })
      .def_property_readonly(
          "attributes", [](const QuarnPy_Annotation& a) { return QuarnPy_AttributeDict(a.annotation->Attributes()); })
      .def_property_readonly(
          "attribute_entries",
          [](const QuarnPy_Annotation& a) { return QuarnPy_AttributeEntries(a.annotation->Attributes()); })
      .def("__eq__",
           [](const QuarnPy_Annotation& a, const py::object& b) {
             // The type test comes first, so comparing with something else gives False instead of
             // a failed cast. The handles then decide by identity: two wrappers of one annotation,
             // made by separate calls, are equal, while two annotations with the same content are
             // not.
             return py::isinstance<QuarnPy_Annotation>(b) &&
                    a.annotation == b.cast<const QuarnPy_Annotation&>().annotation;
           })
      .def("__hash__", [](const QuarnPy_Annotation& a) { return py::hash(py::int_(Address(a.annotation))); })
      .def("__repr__", [](const QuarnPy_Annotation& a) {
        return "<quarn.Annotation " + py::repr(QuarnPy_Name(a.annotation->Name())).cast<std::string>() + ">";
      });

  py::class_<ModelData_Camera>(module, "Camera")
      .def_property_readonly("orthographic", [](const ModelData_Camera& c) { return c.orthographic; })
      .def_property_readonly("position", [](const ModelData_Camera& c) { return QuarnPy_Vector3(c.position); })
      .def_property_readonly("target", [](const ModelData_Camera& c) { return QuarnPy_Vector3(c.target); })
      .def_property_readonly("up", [](const ModelData_Camera& c) { return QuarnPy_Vector3(c.up); })
      .def_property_readonly("x_field_of_view", [](const ModelData_Camera& c) { return c.x_field_of_view; })
      .def_property_readonly("y_field_of_view", [](const ModelData_Camera& c) { return c.y_field_of_view; })
      .def_property_readonly("aspect_ratio", [](const ModelData_Camera& c) { return c.aspect_ratio; })
      .def_property_readonly("z_near", [](const ModelData_Camera& c) { return c.z_near; })
      .def_property_readonly("z_far", [](const ModelData_Camera& c) { return c.z_far; })
      .def_property_readonly("zoom", [](const ModelData_Camera& c) { return c.zoom; })
      .def("frame",
           [](const ModelData_Camera& c) -> py::object {
             gp_XYZ right;
             gp_XYZ up;
             gp_XYZ forward;
             // When no frame can be formed the three vectors are left unread and Python gets None,
             // so scripts must test the result before unpacking it.
             if (!c.Frame(right, up, forward)) {
               return py::none();
             }
             return py::make_tuple(QuarnPy_Vector3(right), QuarnPy_Vector3(up), QuarnPy_Vector3(forward));
           })
      .def("__repr__", [](const ModelData_Camera& c) {
        return std::string("<quarn.Camera ") + (c.orthographic ? "orthographic" : "perspective") + ">";
      });

  py::class_<QuarnPy_SavedView>(module, "View")
      .def_property_readonly("name", [](const QuarnPy_SavedView& v) { return QuarnPy_Name(v.view->Name()); })
      .def_property_readonly("default", [](const QuarnPy_SavedView& v) { return v.view->IsDefault(); })
      .def_property_readonly("annotation_view", [](const QuarnPy_SavedView& v) { return v.view->IsAnnotationView(); })
      .def_property_readonly("camera",
                             [](const QuarnPy_SavedView& v) -> py::object {
                               if (!v.view->Camera()) {
                                 return py::none();
                               }
                               // Casting an lvalue copies the camera, so the Python object needs
                               // neither the view nor the document to stay alive.
                               return py::cast(*v.view->Camera());
                             })
      .def_property_readonly("restricts_annotations",
                             [](const QuarnPy_SavedView& v) { return v.view->RestrictsAnnotations(); })
      .def_property_readonly("annotations",
                             [](const QuarnPy_SavedView& v) {
                               std::vector<QuarnPy_Annotation> result;
                               for (const Handle(ModelData_Annotation) & annotation : v.view->Annotations()) {
                                 // These wrappers hold the view's own handles, so they compare
                                 // equal to wrappers of the same annotations reached through a
                                 // part or an assembly.
                                 result.push_back({v.document, annotation});
                               }
                               return result;
                             })
      .def_property_readonly("overrides",
                             [](const QuarnPy_SavedView& v) {
                               py::list result;
                               for (const ModelData_ViewOverride& o : v.view->Overrides()) {
                                 result.append(Override(v.document, o));
                               }
                               return result;
                             })
      .def_property_readonly("filters",
                             [](const QuarnPy_SavedView& v) {
                               py::list result;
                               for (const ModelData_ViewFilter& f : v.view->Filters()) {
                                 result.append(Filter(v.document, f));
                               }
                               return result;
                             })
      .def_property_readonly("attributes",
                             [](const QuarnPy_SavedView& v) { return QuarnPy_AttributeDict(v.view->Attributes()); })
      .def_property_readonly("attribute_entries",
                             [](const QuarnPy_SavedView& v) { return QuarnPy_AttributeEntries(v.view->Attributes()); })
      .def("__eq__",
           [](const QuarnPy_SavedView& a, const py::object& b) {
             // Identity decides here as it does for annotations, so a view reached twice is one
             // key in a Python set or dict.
             return py::isinstance<QuarnPy_SavedView>(b) && a.view == b.cast<const QuarnPy_SavedView&>().view;
           })
      .def("__hash__", [](const QuarnPy_SavedView& v) { return py::hash(py::int_(Address(v.view))); })
      .def("__repr__", [](const QuarnPy_SavedView& v) {
        return "<quarn.View " + py::repr(QuarnPy_Name(v.view->Name())).cast<std::string>() + ">";
      });
}

} // namespace quarn::python
