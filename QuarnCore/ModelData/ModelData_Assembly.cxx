#include <ModelData_Assembly.hxx>
#include <ModelData_Instance.hxx>

IMPLEMENT_STANDARD_RTTIEXT(quarn::ModelData_Assembly, quarn::ModelData_ElementTarget)

namespace quarn {

ModelData_Assembly::ModelData_Assembly(const TCollection_ExtendedString& name) : ModelData_ElementTarget(name) {}

ModelData_Assembly::~ModelData_Assembly()
{
  // Releasing the last handle of a deep structure one level at a time would recurse once per level, so
  // a file nesting a hundred thousand occurrences would overflow the stack. Instead, what this assembly alone
  // holds is taken apart here: each element whose last holder is this loop gives up its children first,
  // and is then released with nothing left below it.
  Base_Vector<Handle(ModelData_ElementTarget)> pending(myInstances.begin(), myInstances.end());
  myInstances.clear();
  while (!pending.empty()) {
    Handle(ModelData_ElementTarget) element = std::move(pending.back());
    pending.pop_back();
    if (element.IsNull() || element->GetRefCount() != 1) {
      continue;
    }
    if (auto* instance = dynamic_cast<ModelData_Instance*>(element.get())) {
      pending.push_back(std::move(instance->myReference));
      instance->myReference.Nullify();
    } else if (auto* assembly = dynamic_cast<ModelData_Assembly*>(element.get())) {
      pending.insert(pending.end(), assembly->myInstances.begin(), assembly->myInstances.end());
      assembly->myInstances.clear();
    }
  }
}

void ModelData_Assembly::AddInstance(const Handle(ModelData_Instance) & instance)
{
  if (!instance.IsNull()) {
    myInstances.push_back(instance);
  }
}

} // namespace quarn
