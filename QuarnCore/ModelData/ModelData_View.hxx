#pragma once
// A saved view: a named camera and what it shows (which annotations, which elements shown or hidden,
// moved or filtered). Held, as annotations are, by the element in whose coordinates its camera stands
// (ModelData_ElementTarget::Views).

#include "ModelData_Annotation.hxx"
#include "ModelData_Attributes.hxx"
#include "ModelData_Base.hxx"
#include "ModelData_Transformation.hxx"

#include <TCollection_ExtendedString.hxx>
#include <gp_XYZ.hxx>

#include <cstdint>
#include <optional>

namespace quarn {

// Lengths are in the holder's coordinates; angles in radians.
struct QUARN_EXPORT ModelData_Camera {
  bool orthographic = false;
  gp_XYZ position;
  gp_XYZ target;
  gp_XYZ up{0, 0, 1};
  // Perspective: the field of view across and up the view, read as full angles. Orthographic: the
  // half-width and half-height of the view.
  double x_field_of_view = 0;
  double y_field_of_view = 0;
  // As the source gives them: aspect ratio, zoom factor, and the near and far distances along the
  // view direction (the near one may be negative or zero: a volume about the target).
  double aspect_ratio = 0;
  double z_near = 0;
  double z_far = 0;
  double zoom = 0;

  // The camera's frame, unit vectors: `forward` towards the target, `right` = forward × up and `up`
  // = right × forward (the source's up vector made perpendicular). False, with the vectors
  // unchanged, when the fields are not finite, the position is the target, or up is parallel to the
  // view direction.
  bool Frame(gp_XYZ& right, gp_XYZ& trueUp, gp_XYZ& forward) const;
};

// What a view changes for one element: the target is an occurrence, an item or an annotation, in the
// occurrence `occurrence` names when the source says.
struct ModelData_ViewOverride {
  ModelData_AnnotationReference target;
  ModelData_AnnotationReference occurrence;
  // Shown or hidden in this view; none: as it is.
  std::optional<bool> shown;
  // Where the view moves the target's occurrence (an exploded view), in its parent's coordinates;
  // none: where it is.
  std::optional<ModelData_Transformation> placement;
};

// A layer and entity filter: with `*_inclusive`, only what is listed is shown; otherwise what is
// listed is hidden. An empty layer list restricts nothing either way.
struct ModelData_ViewFilter {
  bool layers_inclusive = false;
  Base_Vector<std::uint32_t> layers;
  bool entities_inclusive = false;
  Base_Vector<ModelData_AnnotationReference> entities;
};

class QUARN_EXPORT ModelData_View : public Standard_Transient
{
public:
  QUARN_DEFINE_HOST_ALLOC
  explicit ModelData_View(const TCollection_ExtendedString& name = TCollection_ExtendedString());
  ~ModelData_View() override;

  const TCollection_ExtendedString& Name() const { return myName; }
  void SetName(const TCollection_ExtendedString& name) { myName = name; }

  // The view the holder opens with; a holder should have at most one (the first one counts).
  bool IsDefault() const { return myIsDefault; }
  void SetDefault(bool isDefault) { myIsDefault = isDefault; }
  // A view made to present annotations.
  bool IsAnnotationView() const { return myIsAnnotationView; }
  void SetAnnotationView(bool isAnnotationView) { myIsAnnotationView = isAnnotationView; }

  const std::optional<ModelData_Camera>& Camera() const { return myCamera; }
  void SetCamera(const std::optional<ModelData_Camera>& camera) { myCamera = camera; }

  // With RestrictsAnnotations, the view shows exactly these annotations (and their leaders) and hides
  // every other; otherwise it leaves every annotation as it is.
  bool RestrictsAnnotations() const { return myRestricts; }
  void SetRestrictsAnnotations(bool restricts) { myRestricts = restricts; }
  const Base_Vector<Handle(ModelData_Annotation)>& Annotations() const { return myAnnotations; }
  void AddAnnotation(const Handle(ModelData_Annotation) & annotation);

  const Base_Vector<ModelData_ViewOverride>& Overrides() const { return myOverrides; }
  Base_Vector<ModelData_ViewOverride>& ChangeOverrides() { return myOverrides; }
  const Base_Vector<ModelData_ViewFilter>& Filters() const { return myFilters; }
  Base_Vector<ModelData_ViewFilter>& ChangeFilters() { return myFilters; }

  const ModelData_Attributes& Attributes() const { return myAttributes; }
  ModelData_Attributes& ChangeAttributes() { return myAttributes; }

  DEFINE_STANDARD_RTTIEXT(ModelData_View, Standard_Transient)

private:
  TCollection_ExtendedString myName;
  bool myIsDefault = false;
  bool myIsAnnotationView = false;
  bool myRestricts = false;
  std::optional<ModelData_Camera> myCamera;
  Base_Vector<Handle(ModelData_Annotation)> myAnnotations;
  Base_Vector<ModelData_ViewOverride> myOverrides;
  Base_Vector<ModelData_ViewFilter> myFilters;
  ModelData_Attributes myAttributes;
};

} // namespace quarn
