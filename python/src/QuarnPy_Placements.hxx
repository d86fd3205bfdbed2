#pragma once
// The placed parts of a model, one at a time, with their world transformations: the walk of
// ModelData_Model::Accept (depth first, roots in order, an instance that closes a cycle skipped) made
// resumable, so that a caller can stop anywhere and a model that places millions of occurrences is
// never held as a list.

#include <ModelData_Assembly.hxx>
#include <ModelData_Instance.hxx>
#include <ModelData_Model.hxx>
#include <ModelData_Part.hxx>
#include <ModelData_Transformation.hxx>

#include <cstddef>
#include <unordered_set>
#include <vector>

namespace quarn::python {

class QuarnPy_Placements
{
public:
  explicit QuarnPy_Placements(const ModelData_Model& model) : myModel(model) {}

  // The next placed part and the transformation that takes its coordinates to the model's; false at the
  // end.
  bool Next(Handle(ModelData_Part) & part, ModelData_Transformation& world);

private:
  struct Frame {
    Handle(ModelData_Assembly) assembly;
    std::size_t next = 0;
    ModelData_Transformation world;
  };

  // Returns true when `element` is a part (given out through `part` and `world`).
  bool Start(const Handle(ModelData_ElementTarget) & element, const ModelData_Transformation& world,
             Handle(ModelData_Part) & part, ModelData_Transformation& partWorld);

  ModelData_Model myModel;
  std::size_t myRoot = 0;
  std::vector<Frame> myStack;
  std::unordered_set<const Standard_Transient*> myPath; // the assemblies being walked
};

} // namespace quarn::python
