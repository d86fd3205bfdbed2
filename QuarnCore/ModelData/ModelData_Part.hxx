#pragma once
// A leaf of the product structure: a named shape with its representations.

#include "ModelData_BRepRepresentation.hxx"
#include "ModelData_ElementTarget.hxx"
#include "ModelData_PolyRepresentation.hxx"

#include <optional>

namespace quarn {

class QUARN_EXPORT ModelData_Part : public ModelData_ElementTarget
{
public:
  explicit ModelData_Part(const TCollection_ExtendedString& name = TCollection_ExtendedString());
  ~ModelData_Part() override;

  // A null representation is ignored.
  void AddRepresentation(const ModelData_PolyRepresentation& representation);
  const Base_Vector<ModelData_PolyRepresentation>& Representations() const { return myRepresentations; }

  // The exact geometry, when the reader gives one (what STEP is written from).
  void SetBRepRepresentation(const ModelData_BRepRepresentation& representation) { myBRep = representation; }
  const std::optional<ModelData_BRepRepresentation>& BRepRepresentation() const { return myBRep; }

  DEFINE_STANDARD_RTTIEXT(ModelData_Part, ModelData_ElementTarget)

private:
  Base_Vector<ModelData_PolyRepresentation> myRepresentations;
  std::optional<ModelData_BRepRepresentation> myBRep;
};

} // namespace quarn
