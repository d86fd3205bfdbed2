#pragma once
// Product manufacturing information: an annotation (a dimension, a tolerance, a datum, a note) with
// what it draws, its leaders, the items it annotates and its attributes. Held by the element whose
// coordinates it is drawn in (ModelData_ElementTarget::Annotations); one annotation may be held by
// several elements, and is then drawn at each.

#include "ModelData_AnnotationDrawing.hxx"
#include "ModelData_Attributes.hxx"
#include "ModelData_Base.hxx"

#include <TCollection_ExtendedString.hxx>

#include <array>
#include <cstdint>

namespace quarn {

// Something the source names by identity: an entity, possibly faces or edges of one of its bodies,
// possibly in another part of the source. Kept as the source gives it, and resolved to the host
// element it became when there is one.
struct ModelData_AnnotationReference {
  enum class Kind { Unknown, Occurrence, Part, Item, Annotation, Leader, Topology };

  Kind kind = Kind::Unknown;
  // The source's own type code and unique identifier of the entity named.
  std::uint32_t source_type = 0;
  std::uint32_t unique_identifier = 0;
  // The identifier of the source's file structure that holds it; all zero: the holder's own.
  std::array<std::uint32_t, 4> file_structure{};
  // Kind::Topology: the body (index into the item's bodies) and the faces or edges named in it.
  std::uint32_t body_index = 0;
  Base_Vector<std::uint32_t> topology_indexes;
  // The host element it became (an instance, a part or an annotation), or null. Not owned (elements
  // name each other freely, and ownership would close cycles): valid while the model read with it is.
  const Standard_Transient* element = nullptr;
};

// An item an annotation is about.
struct ModelData_AnnotationLink {
  ModelData_AnnotationReference target;
  // The occurrence in which the target is meant, when the source says (Kind::Unknown otherwise).
  ModelData_AnnotationReference occurrence;
};

struct ModelData_AnnotationLeader {
  TCollection_ExtendedString name;
  ModelData_AnnotationDrawing drawing;
  // The entities its ends are attached to, as far as the source names them (Kind::Unknown: none).
  ModelData_AnnotationReference start;
  ModelData_AnnotationReference end;
};

class QUARN_EXPORT ModelData_Annotation : public Standard_Transient
{
public:
  QUARN_DEFINE_HOST_ALLOC
  explicit ModelData_Annotation(const TCollection_ExtendedString& name = TCollection_ExtendedString());
  ~ModelData_Annotation() override;

  const TCollection_ExtendedString& Name() const { return myName; }
  void SetName(const TCollection_ExtendedString& name) { myName = name; }

  // The kind of annotation and its refinement, as the source numbers them.
  std::uint32_t Type() const { return myType; }
  std::uint32_t SubType() const { return mySubType; }
  void SetType(std::uint32_t type, std::uint32_t subType)
  {
    myType = type;
    mySubType = subType;
  }

  // False when the source marks it hidden: kept, and drawn only where a view shows it.
  bool IsShown() const { return myIsShown; }
  void SetShown(bool isShown) { myIsShown = isShown; }

  const ModelData_AnnotationDrawing& Drawing() const { return myDrawing; }
  ModelData_AnnotationDrawing& ChangeDrawing() { return myDrawing; }

  const Base_Vector<ModelData_AnnotationLeader>& Leaders() const { return myLeaders; }
  void AddLeader(ModelData_AnnotationLeader leader) { myLeaders.push_back(std::move(leader)); }

  const Base_Vector<ModelData_AnnotationLink>& Links() const { return myLinks; }
  Base_Vector<ModelData_AnnotationLink>& ChangeLinks() { return myLinks; }

  const ModelData_Attributes& Attributes() const { return myAttributes; }
  ModelData_Attributes& ChangeAttributes() { return myAttributes; }

  DEFINE_STANDARD_RTTIEXT(ModelData_Annotation, Standard_Transient)

private:
  TCollection_ExtendedString myName;
  std::uint32_t myType = 0;
  std::uint32_t mySubType = 0;
  bool myIsShown = true;
  ModelData_AnnotationDrawing myDrawing;
  Base_Vector<ModelData_AnnotationLeader> myLeaders;
  Base_Vector<ModelData_AnnotationLink> myLinks;
  ModelData_Attributes myAttributes;
};

} // namespace quarn
