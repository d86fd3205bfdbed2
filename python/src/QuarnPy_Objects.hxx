#pragma once
// The Python objects of quarn._quarn that more than one source file makes: each holds the document it
// belongs to, so that the model (and the plug-in's code that fed it, which the engine's session keeps
// for the process) lives as long as any of them. Arrays given out view the host model's own buffers;
// their base is the object they came from, which holds the document.
//
// Nothing changes a model after its read (the figures made there had every provider feed its meshes,
// and nothing here adds to a set or an annotation), so the buffers stay where the views see them.

#include <QuarnPy_Engine.hxx>

#include <ModelData_Annotation.hxx>
#include <ModelData_Attributes.hxx>
#include <ModelData_ElementTarget.hxx>
#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_Instance.hxx>
#include <ModelData_Part.hxx>
#include <ModelData_PointSet.hxx>
#include <ModelData_PolylineSet.hxx>
#include <ModelData_Transformation.hxx>
#include <ModelData_View.hxx>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <string>
#include <vector>

namespace quarn::python {

namespace py = pybind11;

// UTF-8 from the model as a str; a byte sequence that is not UTF-8 shows as U+FFFD.
py::str QuarnPy_Text(const std::string& text);
py::str QuarnPy_Name(const TCollection_ExtendedString& name);

// A new 4×4 array: the placement [s·R | t] over the row 0 0 0 1.
py::array_t<double> QuarnPy_Matrix4(const ModelData_Transformation& transformation);
// A new array of three values.
py::array_t<double> QuarnPy_Vector3(const gp_XYZ& value);

// A read-only array over `data`, which `owner` keeps alive. An empty buffer may have no address: the
// array then points at a static element it never reads, so that it is still a view and not a new array.
template <class T> py::array QuarnPy_View(const py::handle& owner, const T* data, std::vector<py::ssize_t> shape)
{
  static const T none{};
  py::array array(py::dtype::of<T>(), std::move(shape), {}, data ? data : &none, owner);
  array.attr("flags").attr("writeable") = false;
  return array;
}

// The same with a dtype of its own (a structured one), over `count` records of `T`.
template <class T>
py::array QuarnPy_RecordView(const py::handle& owner, const py::dtype& dtype, const T* data, std::size_t count)
{
  static const T none{};
  py::array array(dtype, {static_cast<py::ssize_t>(count)}, {static_cast<py::ssize_t>(sizeof(T))}, data ? data : &none,
                  owner);
  array.attr("flags").attr("writeable") = false;
  return array;
}

// Attributes as Python users take them: a dict of the first value of each name (the source's order),
// and every entry as (group, name, value). Values are None, int, float, str or an aware UTC datetime.
py::dict QuarnPy_AttributeDict(const ModelData_Attributes& attributes);
py::list QuarnPy_AttributeEntries(const ModelData_Attributes& attributes);

struct QuarnPy_Mesh {
  QuarnPy_DocumentPtr document;
  ModelData_IndexedTriangleSet set;
  std::size_t part = 0;
  std::size_t index = 0; // among the part's meshes
};

struct QuarnPy_PolylineSet {
  QuarnPy_DocumentPtr document;
  ModelData_PolylineSet set;
  std::size_t part = 0;
  std::size_t index = 0; // among the part's polyline sets
};

struct QuarnPy_PointSet {
  QuarnPy_DocumentPtr document;
  ModelData_PointSet set;
  std::size_t part = 0;
  std::size_t index = 0; // among the part's point sets
};

struct QuarnPy_Part {
  QuarnPy_DocumentPtr document;
  std::size_t index = 0; // in the summary's parts

  const tool::QuarnTool_PartFigures& Figures() const { return document->figures.distinct_parts[index]; }

  // The triangle sets, in the order of the summary's meshes.
  std::vector<QuarnPy_Mesh> Meshes() const;
  // The polyline sets and the point sets, each in the order of the summary's line sets.
  std::vector<QuarnPy_PolylineSet> PolylineSets() const;
  std::vector<QuarnPy_PointSet> PointSets() const;
};

// The part of the summary's parts, or None for a part the model does not place.
py::object QuarnPy_PartOf(const QuarnPy_DocumentPtr& document, const Handle(ModelData_Part) & part);

// An instance with what it places, or an element at the top that no instance places.
struct QuarnPy_Node {
  QuarnPy_DocumentPtr document;
  Handle(ModelData_Instance) instance;
  Handle(ModelData_ElementTarget) element;

  static QuarnPy_Node Of(const QuarnPy_DocumentPtr& document, const Handle(ModelData_ElementTarget) & root)
  {
    if (const auto placed = Handle(ModelData_Instance)::DownCast(root)) {
      return {document, placed, placed->Reference()};
    }
    return {document, Handle(ModelData_Instance)(), root};
  }
};

struct QuarnPy_Model {
  QuarnPy_DocumentPtr document;
};

struct QuarnPy_Annotation {
  QuarnPy_DocumentPtr document;
  Handle(ModelData_Annotation) annotation;
};

struct QuarnPy_SavedView {
  QuarnPy_DocumentPtr document;
  Handle(ModelData_View) view;
};

// The annotations and views an element holds, as Python objects.
std::vector<QuarnPy_Annotation> QuarnPy_AnnotationsOf(const QuarnPy_DocumentPtr& document,
                                                      const ModelData_ElementTarget& element);
std::vector<QuarnPy_SavedView> QuarnPy_ViewsOf(const QuarnPy_DocumentPtr& document,
                                               const ModelData_ElementTarget& element);
// Every distinct annotation and view of the model, in the order of a walk of its tree (an element or an
// annotation that stands several times counts once, as in the tool's figures).
std::vector<QuarnPy_Annotation> QuarnPy_ModelAnnotations(const QuarnPy_DocumentPtr& document);
std::vector<QuarnPy_SavedView> QuarnPy_ModelViews(const QuarnPy_DocumentPtr& document);

// Registers Annotation, Drawing, AnnotationText, Leader, View and Camera.
void QuarnPy_BindAnnotations(py::module_& module);

} // namespace quarn::python
