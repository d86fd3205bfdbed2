/*
 * Keeps the target in one base-class handle that both overloads assign, so its kind is recovered
 * by downcast, and passing a null handle has the effect of ClearReference.
 */
#include <ModelData_Instance.hxx>

IMPLEMENT_STANDARD_RTTIEXT(quarn::ModelData_Instance, quarn::ModelData_ElementTarget)

namespace quarn {

ModelData_Instance::ModelData_Instance(const TCollection_ExtendedString& name) : ModelData_ElementTarget(name) {}

ModelData_Instance::~ModelData_Instance() = default;

void ModelData_Instance::SetReference(const Handle(ModelData_Assembly) & assembly)
{
  myReference = assembly;
}

void ModelData_Instance::SetReference(const Handle(ModelData_Part) & part)
{
  myReference = part;
}

void ModelData_Instance::ClearReference()
{
  myReference.Nullify();
}

} // namespace quarn
