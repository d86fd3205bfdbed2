#pragma once
// Common base of the elements of a document model (assemblies, instances, parts): a named transient held
// through Open CASCADE handles, with the metadata, annotations and saved views the source gives it.

#include "ModelData_Annotation.hxx"
#include "ModelData_Attributes.hxx"
#include "ModelData_Base.hxx"
#include "ModelData_View.hxx"

#include <TCollection_ExtendedString.hxx>

namespace quarn {

class QUARN_EXPORT ModelData_ElementTarget : public Standard_Transient
{
public:
  QUARN_DEFINE_HOST_ALLOC
  ~ModelData_ElementTarget() override;

  const TCollection_ExtendedString& Name() const { return myName; }
  void SetName(const TCollection_ExtendedString& name) { myName = name; }

  const ModelData_Attributes& Attributes() const;
  ModelData_Attributes& ChangeAttributes();
  // Annotations and views stand in this element's own coordinates: a part's in the part's, an
  // assembly's in the assembly's (those its instances place). A null handle is ignored.
  const Base_Vector<Handle(ModelData_Annotation)>& Annotations() const;
  void AddAnnotation(const Handle(ModelData_Annotation) & annotation);
  const Base_Vector<Handle(ModelData_View)>& Views() const;
  void AddView(const Handle(ModelData_View) & view);

  DEFINE_STANDARD_RTTIEXT(ModelData_ElementTarget, Standard_Transient)

protected:
  explicit ModelData_ElementTarget(const TCollection_ExtendedString& name);

private:
  struct Extras; // made on first use: most elements have none

  Extras& ChangeExtras();

  TCollection_ExtendedString myName;
  Base_UniquePtr<Extras> myExtras;
};

} // namespace quarn
