#pragma once
// Common base of the elements of a document model (assemblies, instances, parts): a named transient held
// through Open CASCADE handles.

#include "ModelData_Base.hxx"

#include <TCollection_ExtendedString.hxx>

namespace quarn {

class QUARN_EXPORT ModelData_ElementTarget : public Standard_Transient
{
public:
  QUARN_DEFINE_HOST_ALLOC
  ~ModelData_ElementTarget() override;

  const TCollection_ExtendedString& Name() const { return myName; }
  void SetName(const TCollection_ExtendedString& name) { myName = name; }

  DEFINE_STANDARD_RTTIEXT(ModelData_ElementTarget, Standard_Transient)

protected:
  explicit ModelData_ElementTarget(const TCollection_ExtendedString& name) : myName(name) {}

private:
  TCollection_ExtendedString myName;
};

} // namespace quarn
