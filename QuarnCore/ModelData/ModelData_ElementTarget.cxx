/*
 * Stores an element's attributes, annotations and views in a side structure that is created by the
 * first call that changes them. Readers never create it; they fall back to shared empty objects.
 */
#include <ModelData_ElementTarget.hxx>

IMPLEMENT_STANDARD_RTTIEXT(quarn::ModelData_ElementTarget, Standard_Transient)

namespace quarn {

struct ModelData_ElementTarget::Extras {
  ModelData_Attributes attributes;
  Base_Vector<Handle(ModelData_Annotation)> annotations;
  Base_Vector<Handle(ModelData_View)> views;
};

ModelData_ElementTarget::ModelData_ElementTarget(const TCollection_ExtendedString& name) : myName(name) {}

ModelData_ElementTarget::~ModelData_ElementTarget() = default;

ModelData_ElementTarget::Extras& ModelData_ElementTarget::ChangeExtras()
{
  // The structure is not replaced once made, so references into it stay valid for the element's
  // lifetime.
  if (!myExtras) {
    myExtras = Base_MakeUnique<Extras>();
  }
  return *myExtras;
}

const ModelData_Attributes& ModelData_ElementTarget::Attributes() const
{
  // Being static, this can be returned by reference; such a reference does not follow a later
  // ChangeAttributes, so fetch it again after changes.
  static const ModelData_Attributes none;
  return myExtras ? myExtras->attributes : none;
}

ModelData_Attributes& ModelData_ElementTarget::ChangeAttributes()
{
  return ChangeExtras().attributes;
}

const Base_Vector<Handle(ModelData_Annotation)>& ModelData_ElementTarget::Annotations() const
{
  static const Base_Vector<Handle(ModelData_Annotation)> none;
  return myExtras ? myExtras->annotations : none;
}

void ModelData_ElementTarget::AddAnnotation(const Handle(ModelData_Annotation) & annotation)
{
  // Testing first also keeps a null handle from creating the extras.
  if (!annotation.IsNull()) {
    ChangeExtras().annotations.push_back(annotation);
  }
}

const Base_Vector<Handle(ModelData_View)>& ModelData_ElementTarget::Views() const
{
  static const Base_Vector<Handle(ModelData_View)> none;
  return myExtras ? myExtras->views : none;
}

void ModelData_ElementTarget::AddView(const Handle(ModelData_View) & view)
{
  if (!view.IsNull()) {
    ChangeExtras().views.push_back(view);
  }
}

} // namespace quarn
