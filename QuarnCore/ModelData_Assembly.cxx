/*
 * Keeps the instances of an assembly in the order they are added, repeats included, while null
 * handles are dropped without an error.
 */
#include <ModelData_Assembly.hxx>
#include <ModelData_Instance.hxx>

IMPLEMENT_STANDARD_RTTIEXT(quarn::ModelData_Assembly, quarn::ModelData_ElementTarget)

namespace quarn {

ModelData_Assembly::ModelData_Assembly(const TCollection_ExtendedString& name) : ModelData_ElementTarget(name) {}

ModelData_Assembly::~ModelData_Assembly() = default;

void ModelData_Assembly::AddInstance(const Handle(ModelData_Instance) & instance)
{
  if (!instance.IsNull()) {
    myInstances.push_back(instance);
  }
}

} // namespace quarn
