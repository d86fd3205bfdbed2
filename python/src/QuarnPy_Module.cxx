// quarn._quarn: the document model of a read as Python objects, its meshes, polylines and points as
// read-only NumPy arrays over the host model's own buffers (see QuarnPy_Objects.hxx), and the tool's
// reading, summary and writers. Annotations, views and cameras are in QuarnPy_Annotations.cxx.
//
// A vertex set keeps its points, indices, normals, colours and texture coordinates in one contiguous
// vector each (the host allocator's std::vector).

#include <QuarnPy_Engine.hxx>
#include <QuarnPy_Objects.hxx>
#include <QuarnPy_Placements.hxx>

#include <QuarnTool_Export.hxx>
#include <QuarnTool_Figures.hxx>
#include <QuarnTool_Step.hxx>

#include <Base_TaskPool.hxx>

#include <pybind11/stl.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace quarn::python {

// A colour array views the palette as k×4 floats: nothing but the four components may be in a colour.
static_assert(std::is_standard_layout_v<ModelData_Color> && sizeof(ModelData_Color) == 4 * sizeof(float),
              "ModelData_Color must be four floats and nothing else");
// Index arrays view the stored int32 indices as uint32: the model's invariants keep every index in range,
// so none is negative and the bits read the same.
static_assert(sizeof(std::int32_t) == sizeof(std::uint32_t));

// Bytes that are not valid UTF-8 become U+FFFD instead of raising, so a label or name taken from a
// file can always be shown: the bytes 41 FF 42 come out as "A", U+FFFD, "B". The caller must hold
// the GIL.
py::str QuarnPy_Text(const std::string& text)
{
  PyObject* object = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
  // A null result means Python has already set its error; error_already_set picks that error up
  // and carries it through the C++ frames.
  if (!object) {
    throw py::error_already_set();
  }
  // The decoder returns a new reference, which steal takes over as it is; borrowing would add a
  // second one and leak the string.
  return py::reinterpret_steal<py::str>(object);
}

// The host's string becomes UTF-8 first and then takes the same replacing decoder as other text,
// so names follow one rule throughout the module.
py::str QuarnPy_Name(const TCollection_ExtendedString& name)
{
  return QuarnPy_Text(tool::QuarnTool_Name(name));
}

// The twelve values are the top three rows, row by row, so value 7 lands in row 1, column 3. With
// the bottom row 0 0 0 1 the matrix applies to column vectors, and the fourth column holds the
// translation.
py::array_t<double> QuarnPy_Matrix4(const ModelData_Transformation& transformation)
{
  py::array_t<double> matrix({4, 4});
  auto m = matrix.mutable_unchecked<2>();
  const std::array<double, 12> values = transformation.Matrix();
  for (py::ssize_t row = 0; row < 3; ++row) {
    for (py::ssize_t column = 0; column < 4; ++column) {
      m(row, column) = values[static_cast<std::size_t>(row * 4 + column)];
    }
  }
  // A new array_t is not zeroed, so the bottom row has to be written out in full.
  m(3, 0) = m(3, 1) = m(3, 2) = 0.0;
  m(3, 3) = 1.0;
  return matrix;
}

// The three numbers are copied into an array of its own, so the result needs no owner and outlives
// the value passed in.
py::array_t<double> QuarnPy_Vector3(const gp_XYZ& value)
{
  py::array_t<double> vector(3);
  auto v = vector.mutable_unchecked<1>();
  v(0) = value.X();
  v(1) = value.Y();
  v(2) = value.Z();
  return vector;
}

// The figures list every mesh of the part, of which the triangle sets alone are wrapped. The last
// value numbers the wrapped ones: for the flags true, false, true the results are numbered 0 and
// 1, not 0 and 2. The list is built anew on each call.
std::vector<QuarnPy_Mesh> QuarnPy_Part::Meshes() const
{
  std::vector<QuarnPy_Mesh> meshes;
  for (const tool::QuarnTool_MeshFigures& figures : Figures().meshes) {
    if (figures.is_triangle_set) {
      meshes.push_back({document, ModelData_IndexedTriangleSet(figures.set), index, meshes.size()});
    }
  }
  return meshes;
}

// Polyline sets and point sets share one list in the figures, and PointSets() takes what is left
// out here. Each kind has its own numbering: for polyline, point, polyline the two polyline sets
// are 0 and 1 and the point set is 0.
std::vector<QuarnPy_PolylineSet> QuarnPy_Part::PolylineSets() const
{
  std::vector<QuarnPy_PolylineSet> sets;
  for (const tool::QuarnTool_LineSetFigures& figures : Figures().line_sets) {
    if (!figures.is_point_set) {
      sets.push_back({document, ModelData_PolylineSet(figures.set), index, sets.size()});
    }
  }
  return sets;
}

// The counterpart of PolylineSets(): the same list with the opposite test, so an entry appears in
// exactly one of the two results.
std::vector<QuarnPy_PointSet> QuarnPy_Part::PointSets() const
{
  std::vector<QuarnPy_PointSet> sets;
  for (const tool::QuarnTool_LineSetFigures& figures : Figures().line_sets) {
    if (figures.is_point_set) {
      sets.push_back({document, ModelData_PointSet(figures.set), index, sets.size()});
    }
  }
  return sets;
}

// Turns a part of the host model into the Python Part with the same index that Model.parts uses.
// The lookup goes by the part's address, so two parts with equal contents stay distinct.
py::object QuarnPy_PartOf(const QuarnPy_DocumentPtr& document, const Handle(ModelData_Part) & part)
{
  const auto found = document->figures.part_index.find(part.get());
  // A part that the figures do not list has no index to build a Part from, hence None and not an
  // error.
  if (found == document->figures.part_index.end()) {
    return py::none();
  }
  return py::cast(QuarnPy_Part{document, found->second});
}

namespace {

using Mesh = QuarnPy_Mesh;
using Part = QuarnPy_Part;
using Node = QuarnPy_Node;
using Model = QuarnPy_Model;

const auto Text = QuarnPy_Text;
const auto Name = QuarnPy_Name;
const auto Matrix4 = QuarnPy_Matrix4;
const auto PartOf = QuarnPy_PartOf;

// The data stays in the model's storage and is not copied, so callers pass as owner the Python
// object whose set holds the buffer. A pointer to a local or a temporary must never be given here.
template <class T> py::array View(const py::handle& owner, const T* data, std::vector<py::ssize_t> shape)
{
  return QuarnPy_View(owner, data, std::move(shape));
}

// os.fspath takes str, bytes and path objects and raises TypeError for anything else. It is a
// Python call, so it has to come before the GIL is released.
std::string FsPath(const py::handle& path)
{
  return py::module_::import("os").attr("fspath")(path).cast<std::string>();
}

// A colour component as the summary writes it (the shortest text that reads back as the same float),
// so that an appearance here equals the summary's.
double SummaryNumber(float value)
{
  // to_chars writes no terminating zero; result.ptr marks the end, and from_chars reads just that
  // far. Widening 0.1f directly would give 0.10000000149011612, while the way through the text
  // "0.1" gives the double 0.1.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  double number = 0;
  std::from_chars(text, result.ptr, number);
  return number;
}

py::list ColorList(const ModelData_Color& color)
{
  py::list values;
  for (const float value : color.Values()) {
    values.append(SummaryNumber(value));
  }
  return values;
}

// None means that the set has no appearance. An appearance with neither a colour nor a material
// gives an empty dict instead, so callers can tell the two apart.
py::object AppearanceOf(const ModelData_PolyVertexSet& set)
{
  if (set.IsNull() || !set.HasAppearance()) {
    return py::none();
  }
  const ModelData_Appearance appearance = set.Appearance();
  py::dict result;
  // A plain colour takes precedence: the material is looked at only without one, so the dict holds
  // at most one of the two keys.
  if (appearance.HasColor()) {
    result["color"] = ColorList(appearance.Color());
  } else if (appearance.HasMaterial()) {
    const ModelData_Material& m = appearance.Material();
    py::dict material;
    material["ambient"] = ColorList(m.AmbientColor());
    material["diffuse"] = ColorList(m.DiffuseColor());
    material["emissive"] = ColorList(m.EmissiveColor());
    material["specular"] = ColorList(m.SpecularColor());
    material["shininess"] = SummaryNumber(m.Shininess());
    result["material"] = material;
  }
  // The local is a dict and the return type a general object; the move hands over the reference
  // without counting it up and down.
  return std::move(result);
}

// Model.world_meshes(): one (part, world transform, mesh) per mesh of every placed part.
class WorldMeshes
{
public:
  // Nothing is walked yet: the first placement is fetched by the first call of Next().
  explicit WorldMeshes(const QuarnPy_DocumentPtr& document)
      : myDocument(document), myPlacements(document->outcome.model)
  {
  }

  // Hands out the remaining meshes of the current placement before asking for another. With
  // placements A (two meshes), B (none) and C (one), the calls give A's two, then C's, then
  // StopIteration.
  py::tuple Next()
  {
    // This has to be a loop, not a single test, because a placed part may have no mesh at all; it
    // is then passed over until a placement with meshes turns up or the walk ends.
    while (myNext >= myMeshes.size()) {
      Handle(ModelData_Part) part;
      // Fills both the part and myWorld. The transform is a member because it must last over all
      // calls that hand out meshes of this placement.
      if (!myPlacements.Next(part, myWorld)) {
        // pybind11 turns this into Python's StopIteration, which ends a for loop quietly.
        throw py::stop_iteration();
      }
      const auto found = myDocument->figures.part_index.find(part.get());
      // A part without an entry in the figures counts as one without meshes, so the surrounding
      // loop goes on to the next placement.
      myMeshes = found == myDocument->figures.part_index.end() ? std::vector<Mesh>()
                                                               : Part{myDocument, found->second}.Meshes();
      // The position belongs to the list just replaced; left as it was, it would skip the first
      // meshes of the new part.
      myNext = 0;
    }
    const Mesh& mesh = myMeshes[myNext++];
    // The matrix is a new array for each tuple and the mesh is copied into its Python object, so
    // changing one result, or moving on to the next placement, leaves earlier results as they
    // were.
    return py::make_tuple(Part{myDocument, mesh.part}, Matrix4(myWorld), mesh);
  }

private:
  // Members are destroyed in reverse order, so with this one declared first the document is still
  // there when myPlacements, built from its model, goes away.
  QuarnPy_DocumentPtr myDocument;
  QuarnPy_Placements myPlacements;
  ModelData_Transformation myWorld;
  std::vector<Mesh> myMeshes;
  std::size_t myNext = 0;
};

// Corner data (normals or colours) as a new m×3×width array; corners without data are NaN.
template <class T, class Value>
py::array_t<T> CornerArray(std::size_t triangles, std::size_t width, const Base_Vector<std::int32_t>& indices,
                           const Value* values)
{
  // The array is in C order and starts out uninitialised, so the loop below must write every slot,
  // including those without data.
  py::array_t<T> result({static_cast<py::ssize_t>(triangles), py::ssize_t(3), static_cast<py::ssize_t>(width)});
  T* out = result.mutable_data();
  const std::size_t corners = triangles * 3;
  for (std::size_t corner = 0; corner < corners; ++corner) {
    // Corner c starts at c times width: corner 1 of triangle 2 is corner 7, and with four colour
    // components its slot begins at element 28.
    T* slot = out + corner * width;
    // The index list may be shorter than three per triangle; the corners past its end get NaN.
    if (corner < indices.size()) {
      // An index counts whole items, so normal 5 starts at double 15. There is no test for a
      // negative or too large index here: the function relies on the model keeping each stored
      // index in range. Value must consist of width elements of type T and nothing else, as the
      // colour assertion at the top ensures.
      const T* from = reinterpret_cast<const T*>(values) + static_cast<std::size_t>(indices[corner]) * width;
      std::copy(from, from + width, slot);
    } else {
      std::fill(slot, slot + width, std::numeric_limits<T>::quiet_NaN());
    }
  }
  return result;
}

// Texture coordinates per corner as a new m×3×2 array; corners without one (index -1, or past the end of
// the index list) are NaN.
py::array_t<double> CornerUv(std::size_t triangles, const Base_Vector<std::int32_t>& indices,
                             const Base_Vector<double>& coordinates)
{
  // The values are copied out, unlike in the uv property, so the array can be changed freely and
  // needs no owner.
  py::array_t<double> result({static_cast<py::ssize_t>(triangles), py::ssize_t(3), py::ssize_t(2)});
  double* out = result.mutable_data();
  const std::size_t corners = triangles * 3;
  for (std::size_t corner = 0; corner < corners; ++corner) {
    // A corner past the end of the list is given the index -1, so both kinds of missing coordinate
    // take the one NaN branch.
    const std::int32_t index = corner < indices.size() ? indices[corner] : -1;
    if (index >= 0) {
      // Coordinates lie in pairs: if corner 4 has index 6, doubles 12 and 13 go to places 8 and 9
      // of the result.
      out[2 * corner] = coordinates[2 * static_cast<std::size_t>(index)];
      out[2 * corner + 1] = coordinates[2 * static_cast<std::size_t>(index) + 1];
    } else {
      out[2 * corner] = out[2 * corner + 1] = std::numeric_limits<double>::quiet_NaN();
    }
  }
  return result;
}

// Per point from point 0, the k×4 colours a polyline or point set holds (k may be fewer than the points).
py::object PointColors(const py::object& owner, bool has, const Base_Vector<ModelData_Color>& colors)
{
  // The flag decides, not the size, so None stands for a set without colours.
  if (!has) {
    return py::none();
  }
  return View(owner, reinterpret_cast<const float*>(colors.data()), {static_cast<py::ssize_t>(colors.size()), 4});
}

// What every vertex set has: its name, whether it draws construction geometry, its attributes and appearance.
template <class Class, class Object> void BindVertexSet(Class& type)
{
  // Works for any class with a member called set that offers these calls, which is why meshes,
  // polyline sets and point sets can share it. The properties are added to the type passed in, and
  // the caller then adds those of its own kind.
  type.def_property_readonly("name", [](const Object& object) { return Name(object.set.Name()); })
      .def_property_readonly("construction", [](const Object& object) { return object.set.IsConstruction(); })
      .def_property_readonly("attributes",
                             [](const Object& object) { return QuarnPy_AttributeDict(object.set.Attributes()); })
      .def_property_readonly("attribute_entries",
                             [](const Object& object) { return QuarnPy_AttributeEntries(object.set.Attributes()); })
      .def_property_readonly("appearance", [](const Object& object) { return AppearanceOf(object.set); });
}

// Gives the name to look up in quarn._errors, so each name returned here must exist in that
// module, OSError included: it is fetched from there and not from the builtins.
const char* ErrorClass(QuarnPy_ErrorKind kind)
{
  switch (kind) {
  case QuarnPy_ErrorKind::Format:
    return "FormatError";
  case QuarnPy_ErrorKind::Unsupported:
    return "UnsupportedError";
  case QuarnPy_ErrorKind::Budget:
    return "BudgetError";
  case QuarnPy_ErrorKind::FileSystem:
    return "OSError";
  // Takes in every kind not named above. Usage would land here too, but Raise() deals with it
  // before asking for a class.
  default:
    return "Error";
  }
}

// Sets Python's error and returns normally, as an exception translator must. By then the C++
// exception has left the scope of any gil_scoped_release, so the GIL is held again and Python
// objects may be created.
void Raise(const QuarnPy_Error& error)
{
  // A wrong argument is reported as the builtin ValueError with the message alone; source and the
  // other fields are not passed on.
  if (error.Kind() == QuarnPy_ErrorKind::Usage) {
    PyErr_SetString(PyExc_ValueError, error.what());
    return;
  }
  const py::object errors = py::module_::import("quarn._errors");
  const py::object type = errors.attr(ErrorClass(error.Kind()));
  // An empty source means there is none to name, and Python gets None rather than an empty string.
  const py::object source = error.source.empty() ? py::object(py::none()) : py::object(Text(error.source));
  py::object value;
  // The arguments differ by kind, so the constructors in quarn._errors have to match these three
  // calls. A file system error takes the message, the source, the system's error number and the
  // file name; a number of 0 or an empty file name is passed as None.
  if (error.Kind() == QuarnPy_ErrorKind::FileSystem) {
    value = type(Text(error.what()), source, error.system_error ? py::object(py::int_(error.system_error)) : py::none(),
                 error.file_name.empty() ? py::object(py::none()) : py::object(Text(error.file_name)));
  } else if (error.Kind() == QuarnPy_ErrorKind::Unsupported) {
    // Both variants are passed as text even when empty, unlike the source, which turns into None.
    value = type(Text(error.what()), source, Text(error.file_variant), Text(error.supported_variant));
  } else {
    value = type(Text(error.what()), source);
  }
  // PyErr_SetObject takes references of its own, so type and value can be released at the end of
  // this function.
  PyErr_SetObject(type.ptr(), value.ptr());
}

// Used by read, info and convert, so that the three treat their common arguments alike. The two
// flags stand side by side with the same type; swapping them in a call would still compile.
QuarnPy_ReadOptions ReadOptions(const std::string& label, std::size_t stream, const std::string& geometry,
                                bool skipHidden, bool refuseCompressed, unsigned threads, std::uint64_t maxMemory,
                                std::size_t maxPlacements)
{
  QuarnPy_ReadOptions options;
  options.label = label;
  options.stream = stream;
  options.geometry = geometry;
  options.skip_hidden = skipHidden;
  options.refuse_compressed = refuseCompressed;
  options.threads = threads;
  options.max_memory = maxMemory;
  options.max_placements = maxPlacements;
  return options;
}

// Creates Python objects, so it may run only after the GIL is taken back. The output and the
// format come first, followed by the figures in their own order.
py::dict FiguresDict(const QuarnPy_Figures& figures, const std::string& format, const std::string& output)
{
  py::dict result;
  result["output"] = Text(output);
  result["format"] = format;
  for (const auto& [name, value] : figures) {
    // A figure named "output" or "format" would replace the entry set above, so those two names
    // must stay free.
    result[py::str(name)] = value;
  }
  return result;
}

// The format a write used, for its figures: the named one, or the path's.
std::string FormatUsed(const QuarnPy_WriteOptions& options, const std::string& path)
{
  // A named format wins over the path. "stp" is reported as "step", and any other name is returned
  // exactly as given. Both callers ask after the write has succeeded, so this affects the report
  // and not what is written.
  if (options.format) {
    return *options.format == "stp" ? "step" : *options.format;
  }
  // STEP paths are tested first because they have a check of their own, apart from the export
  // formats asked below.
  if (tool::QuarnTool_IsStepPath(path)) {
    return "step";
  }
  return tool::QuarnTool_ExportFormatOf(path);
}

// An argument that is None in Python stays an empty optional here, so the writer can tell "not
// given" from a value. The normals flag has no such third state.
QuarnPy_WriteOptions WriteOptions(const std::optional<std::string>& format, const std::optional<std::string>& unit,
                                  const std::optional<std::string>& up, bool normals,
                                  const std::optional<std::string>& title)
{
  QuarnPy_WriteOptions options;
  options.format = format;
  options.unit = unit;
  options.up = up;
  options.normals = normals;
  options.title = title;
  return options;
}

} // namespace
} // namespace quarn::python

namespace py = pybind11;
using namespace quarn;
using namespace quarn::python;

// Classes are registered from the contents outwards: vertex sets, then parts, nodes and the model.
// pybind11 composes a signature when a method is defined, so a class registered earlier appears
// under its Python name in the docstrings of the later ones.
PYBIND11_MODULE(_quarn, module)
{
  module.doc() = "The native part of the quarn package; use the package itself (import quarn).";
  // Copied once at import, so Python code can check a thread count against the same limit as the
  // native side.
  module.attr("MAX_THREADS") = Base_TaskPool::MaxThreads;

  // Only QuarnPy_Error is caught. Anything else leaves the lambda again, and pybind11 then offers
  // it to the translators registered before, its own for the standard exceptions among them.
  py::register_exception_translator([](std::exception_ptr pointer) {
    try {
      if (pointer) {
        std::rethrow_exception(pointer);
      }
    } catch (const QuarnPy_Error& error) {
      Raise(error);
    }
  });

  // Kept in a variable because the common properties are added by BindVertexSet and the mesh's own
  // ones in the chain that follows.
  py::class_<Mesh> meshType(module, "Mesh");
  BindVertexSet<py::class_<Mesh>, Mesh>(meshType);
  meshType
      .def_property_readonly(
          "points",
          [](py::object self) {
            // The getters that return views take self as a Python object, because View needs it as
            // the owner; the C++ mesh is then reached by a cast that makes no copy.
            const Mesh& mesh = self.cast<const Mesh&>();
            return View(self, mesh.set.Coordinates().data(), {static_cast<py::ssize_t>(mesh.set.NumberOfPoints()), 3});
          })
      .def_property_readonly("triangles",
                             [](py::object self) {
                               const Mesh& mesh = self.cast<const Mesh&>();
                               // Three indices follow one another for each triangle, so the flat
                               // list reads directly as m×3: row 2 is elements 6 to 8.
                               return View(self, reinterpret_cast<const std::uint32_t*>(mesh.set.Indices().data()),
                                           {static_cast<py::ssize_t>(mesh.set.NumberOfTriangles()), 3});
                             })
      .def_property_readonly("normals",
                             [](py::object self) -> py::object {
                               const Mesh& mesh = self.cast<const Mesh&>();
                               // None says that the mesh has no normals, which an empty array
                               // would not make clear.
                               if (!mesh.set.HasNormals()) {
                                 return py::none();
                               }
                               // Bound by reference on purpose: the view points into this vector,
                               // and a local copy would be gone when the lambda returns. The same
                               // holds for the other properties that return views.
                               const auto& normals = mesh.set.Normals();
                               // The rows are the distinct stored normals, not one per point or
                               // corner; normal_indices says which row a corner uses.
                               return View(self, normals.data(), {static_cast<py::ssize_t>(normals.size() / 3), 3});
                             })
      .def_property_readonly("normal_indices",
                             [](py::object self) -> py::object {
                               const Mesh& mesh = self.cast<const Mesh&>();
                               if (!mesh.set.HasNormals()) {
                                 return py::none();
                               }
                               const auto& indices = mesh.set.NormalIndices();
                               // One flat entry per corner, in the order of the triangles. The
                               // length is what is stored and may be less than three times the
                               // number of triangles, so it is not shaped as m×3; corner_normals
                               // fills the gap with NaN.
                               return View(self, reinterpret_cast<const std::uint32_t*>(indices.data()),
                                           {static_cast<py::ssize_t>(indices.size())});
                             })
      .def_property_readonly("colors",
                             [](py::object self) -> py::object {
                               const Mesh& mesh = self.cast<const Mesh&>();
                               if (!mesh.set.HasColors()) {
                                 return py::none();
                               }
                               const auto& colors = mesh.set.Colors();
                               // A palette of k rows with four floats each, which color_indices
                               // refers to by row.
                               return View(self, reinterpret_cast<const float*>(colors.data()),
                                           {static_cast<py::ssize_t>(colors.size()), 4});
                             })
      .def_property_readonly("color_indices",
                             [](py::object self) -> py::object {
                               const Mesh& mesh = self.cast<const Mesh&>();
                               if (!mesh.set.HasColors()) {
                                 return py::none();
                               }
                               const auto& indices = mesh.set.ColorIndices();
                               // Flat and possibly short, like normal_indices; corner_colors gives
                               // the resolved form.
                               return View(self, reinterpret_cast<const std::uint32_t*>(indices.data()),
                                           {static_cast<py::ssize_t>(indices.size())});
                             })
      .def_property_readonly("uv",
                             [](py::object self) -> py::object {
                               const Mesh& mesh = self.cast<const Mesh&>();
                               if (!mesh.set.HasTextureCoordinates()) {
                                 return py::none();
                               }
                               const auto& uv = mesh.set.TextureCoordinates();
                               // Two doubles make one coordinate, so a vector of 10 values gives
                               // five rows.
                               return View(self, uv.data(), {static_cast<py::ssize_t>(uv.size() / 2), 2});
                             })
      .def_property_readonly("uv_indices",
                             [](py::object self) -> py::object {
                               const Mesh& mesh = self.cast<const Mesh&>();
                               if (!mesh.set.HasTextureCoordinates()) {
                                 return py::none();
                               }
                               const auto& indices = mesh.set.TextureCoordinateIndices();
                               // Stays signed, unlike the other index arrays: -1 marks a corner
                               // without a coordinate and would read as 4294967295 in uint32.
                               return View(self, indices.data(), {static_cast<py::ssize_t>(indices.size())});
                             })
      .def_property_readonly("reversed", [](const Mesh& mesh) { return mesh.set.IsReversed(); })
      .def("corner_uv",
           [](const Mesh& mesh) -> py::object {
             if (!mesh.set.HasTextureCoordinates()) {
               return py::none();
             }
             // Resolves uv and uv_indices into one row per corner, in a new array that is
             // independent of the model.
             return CornerUv(mesh.set.NumberOfTriangles(), mesh.set.TextureCoordinateIndices(),
                             mesh.set.TextureCoordinates());
           })
      .def("corner_normals",
           [](const Mesh& mesh) -> py::object {
             if (!mesh.set.HasNormals()) {
               return py::none();
             }
             // The element type must be that of the stored normals, as CornerArray reads the
             // values through a pointer to it.
             return CornerArray<double>(mesh.set.NumberOfTriangles(), 3, mesh.set.NormalIndices(),
                                        mesh.set.Normals().data());
           })
      .def("corner_colors",
           [](const Mesh& mesh) -> py::object {
             if (!mesh.set.HasColors()) {
               return py::none();
             }
             // Colours are stored as float, hence float and a width of four here; the result keeps
             // that precision.
             return CornerArray<float>(mesh.set.NumberOfTriangles(), 4, mesh.set.ColorIndices(),
                                       mesh.set.Colors().data());
           })
      .def("__repr__", [](const Mesh& mesh) {
        return "<quarn.Mesh of part " + std::to_string(mesh.part) + ": " +
               std::to_string(mesh.set.NumberOfTriangles()) + " triangles, " +
               std::to_string(mesh.set.NumberOfPoints()) + " points>";
      });

  QuarnPy_BindAnnotations(module);

  py::class_<QuarnPy_PolylineSet> polylineType(module, "PolylineSet");
  BindVertexSet<py::class_<QuarnPy_PolylineSet>, QuarnPy_PolylineSet>(polylineType);
  polylineType
      .def_property_readonly("points",
                             [](py::object self) {
                               const auto& lines = self.cast<const QuarnPy_PolylineSet&>();
                               return View(self, lines.set.Coordinates().data(),
                                           {static_cast<py::ssize_t>(lines.set.NumberOfPoints()), 3});
                             })
      .def_property_readonly("indices",
                             [](py::object self) {
                               const auto& lines = self.cast<const QuarnPy_PolylineSet&>();
                               const auto& indices = lines.set.Indices();
                               // The indices of all polylines one after another; only ends, or
                               // offsets(), tells where one stops and the next begins.
                               return View(self, reinterpret_cast<const std::uint32_t*>(indices.data()),
                                           {static_cast<py::ssize_t>(indices.size())});
                             })
      .def_property_readonly("ends",
                             [](py::object self) {
                               const auto& lines = self.cast<const QuarnPy_PolylineSet&>();
                               const auto& ends = lines.set.PolylineEnds();
                               // The stored ends are size_t and are shown as uint64, so the build
                               // stops on a platform where the sizes differ instead of giving
                               // wrong numbers.
                               static_assert(sizeof(std::size_t) == sizeof(std::uint64_t));
                               // Each value is the position in indices just past the last point of
                               // a polyline: two polylines of three and two points have the ends 3
                               // and 5.
                               return View(self, reinterpret_cast<const std::uint64_t*>(ends.data()),
                                           {static_cast<py::ssize_t>(ends.size())});
                             })
      .def_property_readonly("colors",
                             [](py::object self) {
                               const auto& lines = self.cast<const QuarnPy_PolylineSet&>();
                               return PointColors(self, lines.set.HasColors(), lines.set.Colors());
                             })
      .def("offsets",
           [](const QuarnPy_PolylineSet& lines) {
             const auto& ends = lines.set.PolylineEnds();
             // One entry more than there are polylines, so that polyline i is
             // indices[offsets[i]:offsets[i + 1]] without a special case for the first. The ends
             // 3, 5 become 0, 3, 5, and a set without polylines gives a single 0. The leading 0 is
             // not stored in the model, hence a copy and not a view.
             py::array_t<std::uint64_t> offsets(static_cast<py::ssize_t>(ends.size() + 1));
             std::uint64_t* out = offsets.mutable_data();
             out[0] = 0;
             std::copy(ends.begin(), ends.end(), out + 1);
             return offsets;
           })
      .def("polylines",
           [](py::object self) {
             const auto& lines = self.cast<const QuarnPy_PolylineSet&>();
             const auto& indices = lines.set.Indices();
             const auto* data = reinterpret_cast<const std::uint32_t*>(indices.data());
             py::list result;
             std::size_t first = 0;
             // Each end is exclusive and serves as the start of the next polyline; with the ends 3
             // and 5 the views cover positions 0 to 2 and 3 to 4. The subtraction is unsigned, so
             // the ends must never decrease.
             for (const std::size_t end : lines.set.PolylineEnds()) {
               // Every piece has the whole set as its owner, so one polyline can be kept after the
               // list and the others are dropped.
               result.append(View(self, data + first, {static_cast<py::ssize_t>(end - first)}));
               first = end;
             }
             return result;
           })
      .def("segments",
           [](const QuarnPy_PolylineSet& lines) {
             // The row count comes from the model, while the loop below writes one row per pair of
             // neighbouring points without checking for the end. The two must agree, so change
             // them together.
             py::array_t<std::uint32_t> segments(
                 {static_cast<py::ssize_t>(lines.set.NumberOfSegments()), py::ssize_t(2)});
             std::uint32_t* out = segments.mutable_data();
             const auto& indices = lines.set.Indices();
             std::size_t first = 0;
             for (const std::size_t end : lines.set.PolylineEnds()) {
               // Written as at + 1 < end because end - 1 would wrap round for an end of 0. A
               // polyline with one point or none gives no segment. The indices 4 7 9 2 5 with the
               // ends 3, 5 give (4, 7), (7, 9) and (2, 5), but never (9, 2), which would join two
               // polylines.
               for (std::size_t at = first; at + 1 < end; ++at) {
                 *out++ = static_cast<std::uint32_t>(indices[at]);
                 *out++ = static_cast<std::uint32_t>(indices[at + 1]);
               }
               first = end;
             }
             return segments;
           })
      .def("__len__", [](const QuarnPy_PolylineSet& lines) { return lines.set.NumberOfPolylines(); })
      .def("__repr__", [](const QuarnPy_PolylineSet& lines) {
        return "<quarn.PolylineSet of part " + std::to_string(lines.part) + ": " +
               std::to_string(lines.set.NumberOfPolylines()) + " polylines, " +
               std::to_string(lines.set.NumberOfPoints()) + " points>";
      });

  // It defines __len__ and no __bool__, so a set without points counts as false in a Python
  // condition, as does a PolylineSet without polylines.
  py::class_<QuarnPy_PointSet> pointType(module, "PointSet");
  BindVertexSet<py::class_<QuarnPy_PointSet>, QuarnPy_PointSet>(pointType);
  pointType
      .def_property_readonly("points",
                             [](py::object self) {
                               const auto& points = self.cast<const QuarnPy_PointSet&>();
                               return View(self, points.set.Coordinates().data(),
                                           {static_cast<py::ssize_t>(points.set.NumberOfPoints()), 3});
                             })
      .def_property_readonly("colors",
                             [](py::object self) {
                               const auto& points = self.cast<const QuarnPy_PointSet&>();
                               // There may be fewer colours than points; row i belongs to point i,
                               // and the points after the last row have none.
                               return PointColors(self, points.set.HasColors(), points.set.Colors());
                             })
      .def("__len__", [](const QuarnPy_PointSet& points) { return points.set.NumberOfPoints(); })
      .def("__repr__", [](const QuarnPy_PointSet& points) {
        return "<quarn.PointSet of part " + std::to_string(points.part) + ": " +
               std::to_string(points.set.NumberOfPoints()) + " points>";
      });

  // A Part is only a document and an index into its figures, and a new Python object is made each
  // time one is asked for. Comparing with "is" therefore says nothing; use == instead.
  py::class_<Part>(module, "Part")
      .def_property_readonly("index", [](const Part& part) { return part.index; })
      .def_property_readonly("name", [](const Part& part) { return Name(part.Figures().part->Name()); })
      .def_property_readonly("attributes",
                             [](const Part& part) { return QuarnPy_AttributeDict(part.Figures().part->Attributes()); })
      .def_property_readonly(
          "attribute_entries",
          [](const Part& part) { return QuarnPy_AttributeEntries(part.Figures().part->Attributes()); })
      .def_property_readonly("meshes", [](const Part& part) { return part.Meshes(); })
      .def_property_readonly("polyline_sets", [](const Part& part) { return part.PolylineSets(); })
      .def_property_readonly("point_sets", [](const Part& part) { return part.PointSets(); })
      .def_property_readonly(
          "annotations", [](const Part& part) { return QuarnPy_AnnotationsOf(part.document, *part.Figures().part); })
      .def_property_readonly("views",
                             [](const Part& part) { return QuarnPy_ViewsOf(part.document, *part.Figures().part); })
      .def("__eq__",
           [](const Part& a, const py::object& b) {
             // The type test must come first, because the cast throws for any other object. Parts
             // of two documents are unequal even with the same index. The hash uses the same two
             // fields, and they have to stay in step for sets and dict keys to work.
             return py::isinstance<Part>(b) && a.document == b.cast<const Part&>().document &&
                    a.index == b.cast<const Part&>().index;
           })
      .def("__hash__",
           [](const Part& part) { return py::hash(py::make_tuple(std::uintptr_t(part.document.get()), part.index)); })
      .def("__repr__", [](const Part& part) {
        // The name goes through Python's repr, so quotes and control characters in it come out
        // escaped.
        return "<quarn.Part " + std::to_string(part.index) + " " +
               py::repr(Name(part.Figures().part->Name())).cast<std::string>() + ">";
      });

  // A Node pairs an optional instance with the element it places. Either may be null, so each
  // getter below tests before it follows a handle.
  py::class_<Node>(module, "Node")
      .def_property_readonly("name",
                             [](const Node& node) {
                               // The instance's name wins even when it is empty; the element's
                               // name is used only for a node without an instance, and a node with
                               // neither has the name "".
                               if (!node.instance.IsNull()) {
                                 return Name(node.instance->Name());
                               }
                               return node.element.IsNull() ? py::str("") : Name(node.element->Name());
                             })
      .def_property_readonly("instance",
                             [](const Node& node) -> py::object {
                               if (node.instance.IsNull()) {
                                 return py::none();
                               }
                               return Name(node.instance->Name());
                             })
      .def_property_readonly("assembly",
                             [](const Node& node) -> py::object {
                               // DownCast gives null both for a null element and for one of
                               // another class, so a single test covers the two cases.
                               const auto assembly = Handle(ModelData_Assembly)::DownCast(node.element);
                               if (assembly.IsNull()) {
                                 return py::none();
                               }
                               return Name(assembly->Name());
                             })
      .def_property_readonly("part",
                             [](const Node& node) -> py::object {
                               // None is also the answer for a part that the document's figures do
                               // not list, as PartOf finds no index for it.
                               const auto part = Handle(ModelData_Part)::DownCast(node.element);
                               return part.IsNull() ? py::none() : PartOf(node.document, part);
                             })
      .def_property_readonly("transform",
                             [](const Node& node) {
                               // This is the placement of the node itself, not combined with those
                               // of the nodes above it; world_meshes() supplies world transforms.
                               return Matrix4(node.instance.IsNull() ? ModelData_Transformation()
                                                                     : node.instance->Transformation());
                             })
      .def_property_readonly("attributes",
                             [](const Node& node) {
                               // Attributes of the instance and of the element are not merged: a
                               // node with an instance shows the instance's alone, even if there
                               // are none. Those of a part can still be read through the part
                               // property.
                               if (!node.instance.IsNull()) {
                                 return QuarnPy_AttributeDict(node.instance->Attributes());
                               }
                               return node.element.IsNull() ? py::dict()
                                                            : QuarnPy_AttributeDict(node.element->Attributes());
                             })
      .def_property_readonly("attribute_entries",
                             [](const Node& node) {
                               // The choice between instance and element must be the same as for
                               // attributes, so that both properties describe the same object.
                               if (!node.instance.IsNull()) {
                                 return QuarnPy_AttributeEntries(node.instance->Attributes());
                               }
                               return node.element.IsNull() ? py::list()
                                                            : QuarnPy_AttributeEntries(node.element->Attributes());
                             })
      .def("__eq__",
           [](const Node& a, const py::object& b) {
             if (!py::isinstance<Node>(b)) {
               return false;
             }
             const Node& other = b.cast<const Node&>();
             // Handles compare by address. An assembly placed twice hands out the same instances
             // both times, so the child nodes reached by either way are equal; a node's equality
             // does not tell where in the tree it was found.
             return a.instance == other.instance && a.element == other.element;
           })
      .def("__hash__",
           [](const Node& node) {
             // Built from the same two addresses that equality compares. The node holds both
             // handles, so neither address can be reused while it lives.
             return py::hash(py::make_tuple(std::uintptr_t(node.instance.get()), std::uintptr_t(node.element.get())));
           })
      .def_property_readonly("annotations",
                             [](const Node& node) {
                               // These come from the element in every case, although name and
                               // attributes prefer the instance; nodes that place the same element
                               // thus show the same annotations.
                               return node.element.IsNull() ? std::vector<QuarnPy_Annotation>()
                                                            : QuarnPy_AnnotationsOf(node.document, *node.element);
                             })
      .def_property_readonly("views",
                             [](const Node& node) {
                               return node.element.IsNull() ? std::vector<QuarnPy_SavedView>()
                                                            : QuarnPy_ViewsOf(node.document, *node.element);
                             })
      .def_property_readonly("children",
                             [](const Node& node) {
                               // One level is built at each access and nothing is kept, so a large
                               // tree costs only what is visited. A part or an empty node gives an
                               // empty list.
                               std::vector<Node> children;
                               if (const auto assembly = Handle(ModelData_Assembly)::DownCast(node.element)) {
                                 for (const Handle(ModelData_Instance) & instance : assembly->Instances()) {
                                   // A child takes both the instance and the element it refers to,
                                   // so its name and transform come from the instance while the
                                   // walk goes on through the element.
                                   children.push_back({node.document, instance, instance->Reference()});
                                 }
                               }
                               return children;
                             })
      .def("__repr__", [](const Node& node) {
        // The name is read through the Python property, so that the rule for choosing it stands in
        // one place.
        const py::object self = py::cast(node);
        return "<quarn.Node " + py::repr(self.attr("name")).cast<std::string>() + ">";
      });

  // The object is its own iterator and can be run through once; a second pass needs a new call of
  // world_meshes().
  py::class_<WorldMeshes>(module, "WorldMeshes")
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__", &WorldMeshes::Next);

  py::class_<Model>(module, "Model")
      .def_property_readonly("source", [](const Model& model) { return Text(model.document->label); })
      .def_property_readonly("unit_mm", [](const Model& model) { return model.document->outcome.model.LengthUnit(); })
      .def_property_readonly("roots",
                             [](const Model& model) {
                               std::vector<Node> roots;
                               for (const auto& root : model.document->outcome.model.Roots()) {
                                 roots.push_back(Node::Of(model.document, root));
                               }
                               return roots;
                             })
      .def_property_readonly("parts",
                             [](const Model& model) {
                               std::vector<Part> parts;
                               // The position in distinct_parts is the part's index, the same
                               // number that part_index gives for a handle. Part objects from here
                               // and from Node.part are equal only as long as the two agree.
                               for (std::size_t i = 0; i < model.document->figures.distinct_parts.size(); ++i) {
                                 parts.push_back({model.document, i});
                               }
                               return parts;
                             })
      .def_property_readonly("annotations", [](const Model& model) { return QuarnPy_ModelAnnotations(model.document); })
      .def_property_readonly("views", [](const Model& model) { return QuarnPy_ModelViews(model.document); })
      .def("summary",
           [](const Model& model) {
             // The summary is produced as JSON text and parsed again, so the dict has the
             // structure and the numbers of that text. Each call gives a new dict that the caller
             // may change.
             return py::module_::import("json").attr("loads")(QuarnPy_SummaryJson(*model.document));
           })
      .def("world_meshes", [](const Model& model) { return WorldMeshes(model.document); })
      .def(
          "export",
          [](const Model& model, const py::object& path, const std::optional<std::string>& format,
             const std::optional<std::string>& unit, const std::optional<std::string>& up, bool normals,
             const std::optional<std::string>& title) {
            // All work on Python objects is done before the GIL is released below; from there on
            // only C++ values are used.
            const std::string file = FsPath(path);
            const QuarnPy_WriteOptions options = WriteOptions(format, unit, up, normals, title);
            // Declared outside the inner block so that the figures outlast it and can be turned
            // into a dict once the GIL is held again.
            QuarnPy_Figures figures;
            {
              // Other Python threads can run during the write. An exception from it also passes
              // through the guard's destructor, which takes the GIL back before the translator
              // runs.
              py::gil_scoped_release release;
              figures = QuarnPy_Write({model.document}, file, options);
            }
            return FiguresDict(figures, FormatUsed(options, file), file);
          },
          py::arg("path"), py::arg("format") = py::none(), py::kw_only(), py::arg("unit") = py::none(),
          py::arg("up") = py::none(), py::arg("normals") = true, py::arg("title") = py::none())
      .def("__repr__", [](const Model& model) {
        const auto& figures = model.document->figures;
        return "<quarn.Model " + py::repr(Text(model.document->label)).cast<std::string>() + ": " +
               std::to_string(figures.parts) + " parts, " + std::to_string(figures.triangles) + " triangles>";
      });

  module.def("configure", [](const std::vector<std::string>& pluginDirectories, const std::string& moduleDirectory) {
    QuarnPy_Configure(pluginDirectories, moduleDirectory);
  });
  module.def("plugins", [] {
    // The guard lasts until the lambda returns, and pybind11 converts the result after that, with
    // the GIL held. The result must therefore be a plain C++ value without Python objects.
    py::gil_scoped_release release;
    return QuarnPy_Plugins();
  });
  // None of the arguments has a default, so the caller must give them all. The path must already
  // be a string: unlike export, this function does not apply os.fspath, and a path object is
  // refused with TypeError.
  module.def(
      "read",
      [](const std::string& path, const std::string& label, std::size_t stream, const std::string& geometry,
         bool skipHidden, bool refuseCompressed, unsigned threads, std::uint64_t maxMemory, std::size_t maxPlacements) {
        const QuarnPy_ReadOptions options =
            ReadOptions(label, stream, geometry, skipHidden, refuseCompressed, threads, maxMemory, maxPlacements);
        // Held to the end of the function, as no Python object is touched any more: Model is a C++
        // value here and is wrapped only after the return.
        py::gil_scoped_release release;
        return Model{QuarnPy_Read(path, options)};
      },
      py::arg("path"), py::arg("label"), py::arg("stream"), py::arg("geometry"), py::arg("skip_hidden"),
      py::arg("refuse_compressed"), py::arg("threads"), py::arg("max_memory"), py::arg("max_placements"));
  module.def(
      "info",
      [](const std::string& path, const std::string& label, std::size_t stream, const std::string& geometry,
         bool skipHidden, bool refuseCompressed, unsigned threads, std::uint64_t maxMemory, std::size_t maxPlacements) {
        const QuarnPy_ReadOptions options =
            ReadOptions(label, stream, geometry, skipHidden, refuseCompressed, threads, maxMemory, maxPlacements);
        // Needs an inner block, unlike read, because json.loads below is a Python call and
        // requires the GIL.
        std::string json;
        {
          py::gil_scoped_release release;
          json = QuarnPy_Info(path, options);
        }
        return py::module_::import("json").attr("loads")(json);
      },
      py::arg("path"), py::arg("label"), py::arg("stream"), py::arg("geometry"), py::arg("skip_hidden"),
      py::arg("refuse_compressed"), py::arg("threads"), py::arg("max_memory"), py::arg("max_placements"));
  module.def(
      "streams",
      [](const std::string& path, const std::string& label) {
        std::vector<QuarnPy_StreamInfo> streams;
        {
          // Only the scan of the file runs without the GIL; the list and the dicts are built after
          // this block.
          py::gil_scoped_release release;
          streams = QuarnPy_Streams(path, label);
        }
        py::list result;
        for (const QuarnPy_StreamInfo& s : streams) {
          py::dict entry;
          entry["number"] = s.number;
          entry["page"] = s.page;
          entry["annotation"] = s.annotation;
          entry["object"] = s.object;
          entry["bytes"] = s.bytes;
          result.append(entry);
        }
        return result;
      },
      py::arg("path"), py::arg("label"));
  module.def(
      "convert",
      [](const std::string& source, const std::string& label, const std::string& destination, std::size_t stream,
         const std::string& geometry, bool skipHidden, bool refuseCompressed, unsigned threads, std::uint64_t maxMemory,
         std::size_t maxPlacements, bool strict, const std::optional<std::string>& format,
         const std::optional<std::string>& unit, const std::optional<std::string>& up, bool normals,
         const std::optional<std::string>& title) {
        // Reading and writing happen in one native call, so both sets of options are made ready
        // before the GIL is released, and no Model object is created in Python.
        const QuarnPy_ReadOptions readOptions =
            ReadOptions(label, stream, geometry, skipHidden, refuseCompressed, threads, maxMemory, maxPlacements);
        const QuarnPy_WriteOptions writeOptions = WriteOptions(format, unit, up, normals, title);
        QuarnPy_Figures figures;
        {
          py::gil_scoped_release release;
          figures = QuarnPy_Convert(source, destination, readOptions, writeOptions, strict);
        }
        // The destination is reported just as it was passed in. The dict has the same form as the
        // one from Model.export, so callers can treat both alike.
        return FiguresDict(figures, FormatUsed(writeOptions, destination), destination);
      },
      py::arg("source"), py::arg("label"), py::arg("destination"), py::arg("stream"), py::arg("geometry"),
      py::arg("skip_hidden"), py::arg("refuse_compressed"), py::arg("threads"), py::arg("max_memory"),
      py::arg("max_placements"), py::arg("strict"), py::arg("format"), py::arg("unit"), py::arg("up"),
      py::arg("normals"), py::arg("title"));
}
