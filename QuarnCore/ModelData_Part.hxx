#pragma once
// A leaf of the product structure: a named shape with its representations.

#include <ModelData_ElementTarget.hxx>
#include <ModelData_PolyRepresentation.hxx>

namespace quarn {

class QUARN_EXPORT ModelData_Part : public ModelData_ElementTarget
{
public:
  explicit ModelData_Part(const TCollection_ExtendedString& name = TCollection_ExtendedString());
  ~ModelData_Part() override;

  // A null representation is ignored.
  void AddRepresentation(const ModelData_PolyRepresentation& representation);
  const Base_Vector<ModelData_PolyRepresentation>& Representations() const { return myRepresentations; }

  DEFINE_STANDARD_RTTIEXT(ModelData_Part, ModelData_ElementTarget)

private:
  Base_Vector<ModelData_PolyRepresentation> myRepresentations;
};

} // namespace quarn
