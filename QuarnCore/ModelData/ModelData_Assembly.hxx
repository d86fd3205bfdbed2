#pragma once
// A node of the product structure: an ordered list of instances. One instance may stand more than once.

#include "ModelData_ElementTarget.hxx"

namespace quarn {

class ModelData_Instance;

class QUARN_EXPORT ModelData_Assembly : public ModelData_ElementTarget
{
public:
  explicit ModelData_Assembly(const TCollection_ExtendedString& name = TCollection_ExtendedString());
  ~ModelData_Assembly() override;

  // A null instance is ignored. Nothing stops a cycle here (an instance that leads back to this assembly);
  // ModelG_ModelBuilder refuses to make one, and the model's walk does not follow one.
  void AddInstance(const opencascade::handle<ModelData_Instance>& instance);
  const Base_Vector<opencascade::handle<ModelData_Instance>>& Instances() const { return myInstances; }
  std::size_t NumberOfInstances() const { return myInstances.size(); }

  DEFINE_STANDARD_RTTIEXT(ModelData_Assembly, ModelData_ElementTarget)

private:
  Base_Vector<opencascade::handle<ModelData_Instance>> myInstances;
};

} // namespace quarn
