#pragma once
// A placed use of an assembly or a part: the transformation takes the referenced element's coordinates
// into those of the element that holds the instance.

#include "ModelData_Assembly.hxx"
#include "ModelData_ElementTarget.hxx"
#include "ModelData_Part.hxx"
#include "ModelData_Transformation.hxx"

namespace quarn {

class QUARN_EXPORT ModelData_Instance : public ModelData_ElementTarget
{
public:
  explicit ModelData_Instance(const TCollection_ExtendedString& name = TCollection_ExtendedString());
  ~ModelData_Instance() override;

  // An instance references one element at a time: setting one replaces the other.
  void SetReference(const Handle(ModelData_Assembly) & assembly);
  void SetReference(const Handle(ModelData_Part) & part);
  void ClearReference();
  // The assembly or part referenced, or null.
  const Handle(ModelData_ElementTarget) & Reference() const { return myReference; }
  Handle(ModelData_Assembly) Assembly() const { return Handle(ModelData_Assembly)::DownCast(myReference); }
  Handle(ModelData_Part) Part() const { return Handle(ModelData_Part)::DownCast(myReference); }

  void SetTransformation(const ModelData_Transformation& transformation) { myTransformation = transformation; }
  const ModelData_Transformation& Transformation() const { return myTransformation; }

  // Millimetres per unit of the source file the placed element came from, as the file states it
  // (0: not stated). Metadata only: the transformation alone places the element.
  void SetSourceUnit(double millimetresPerUnit) { mySourceUnit = millimetresPerUnit; }
  double SourceUnit() const { return mySourceUnit; }

  DEFINE_STANDARD_RTTIEXT(ModelData_Instance, ModelData_ElementTarget)

private:
  friend class ModelData_Assembly; // its release takes the reference apart without recursion

  Handle(ModelData_ElementTarget) myReference;
  ModelData_Transformation myTransformation;
  double mySourceUnit = 0;
};

} // namespace quarn
