#pragma once
// Builds a document model from a depth-first walk of a product structure: a reader calls the enter and
// leave operations as it walks, and the builder attaches each element entered to the current one.
//
// Rules, by the current element (the last entered and not yet left):
// - VisitEnterInstance: at the root level the instance becomes a root of the model; inside an assembly it
//   is appended to the assembly's instances.
// - VisitEnterAssembly: inside an instance the instance references the assembly; inside an assembly a new
//   instance of it (named after it, identity transformation) is appended; at the root level it becomes a
//   root.
// - VisitEnterPart: inside an assembly a new instance of the part (named after it, identity
//   transformation) is appended; inside an instance the instance references it; at the root level it
//   becomes a root. A null part adds nothing.
// The rules are the same whether or not the flag says the element is entered for the first time: an
// element entered again is attached again, and then stands more than once. The one exception is an
// attachment that would close a cycle (an instance that leads back to an assembly containing it, as a
// product structure listing one of its own ancestors among its children would make): it is not made, so
// that the model stays a tree-like graph that handles can release and a walk can finish.
// Entering an instance inside an instance, or anything inside a part, raises Base_Exception. A null
// handle, or a handle to another kind of element than the operation names, is entered as a null element:
// it is attached nowhere and receives nothing, and the enter and leave operations stay paired.

#include "ModelData_Assembly.hxx"
#include "ModelData_ElementTarget.hxx"
#include "ModelData_Instance.hxx"
#include "ModelData_Model.hxx"
#include "ModelData_Part.hxx"

#include <cstddef>

namespace quarn {

class QUARN_EXPORT ModelG_ModelBuilder
{
public:
  explicit ModelG_ModelBuilder(ModelData_Model& model);
  virtual ~ModelG_ModelBuilder();
  ModelG_ModelBuilder(const ModelG_ModelBuilder&) = delete;
  ModelG_ModelBuilder& operator=(const ModelG_ModelBuilder&) = delete;

  // Element factories: a new assembly, instance (identity transformation, no reference) or part.
  virtual Handle(ModelData_ElementTarget) CreateAssembly(const TCollection_ExtendedString& name);
  virtual Handle(ModelData_ElementTarget) CreateInstance(const TCollection_ExtendedString& name);
  virtual Handle(ModelData_ElementTarget) CreatePart(const TCollection_ExtendedString& name);

  void VisitEnterAssembly(const Handle(ModelData_ElementTarget) & assembly, bool isFirstVisit);
  void VisitEnterInstance(const Handle(ModelData_ElementTarget) & instance, bool isFirstVisit);
  void VisitEnterPart(const Handle(ModelData_ElementTarget) & part, bool isFirstVisit);
  // Leaves the current element, whatever it is; nothing at the root level.
  void VisitLeave();
  // Leave the current element only when it is an instance (a part); otherwise nothing.
  void VisitLeaveInstance();
  void VisitLeavePart();

  // Whether the current element was entered by VisitEnterAssembly (false at the root level).
  bool IsCurrentAssembly() const;
  // The current element (null at the root level or for a null element) and the number of elements entered
  // and not left.
  Handle(ModelData_ElementTarget) CurrentElement() const;
  std::size_t Depth() const { return myPath.size(); }

  ModelData_Model& Model() const { return myModel; }

private:
  enum class Kind { Assembly, Instance, Part };
  struct Frame {
    Kind kind;
    Handle(ModelData_ElementTarget) element;
  };

  const Frame* Current() const { return myPath.empty() ? nullptr : &myPath.back(); }
  void CheckEnterable(const char* operation, bool allowInsideInstance) const;
  // Whether `element` leads to one of the assemblies being built (so that attaching it there closes a cycle).
  bool LeadsToOpenAssembly(const Handle(ModelData_ElementTarget) & element) const;
  // Appends a new instance of `element` to `assembly`, named after the element.
  void AppendInstanceOf(const Handle(ModelData_Assembly) & assembly, const Handle(ModelData_ElementTarget) & element);

  ModelData_Model& myModel;
  Base_Vector<Frame> myPath;
};

} // namespace quarn
