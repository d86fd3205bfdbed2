#pragma once
// Base of the meshes of a poly representation. A vertex set is a light value that shares its data with
// its copies, as a handle does: changes made through one copy are seen through every other.

#include "ModelData_Appearance.hxx"
#include "ModelData_Attributes.hxx"
#include "ModelData_Base.hxx"

#include <TCollection_ExtendedString.hxx>

#include <optional>

namespace quarn {

// Data shared by the copies of one vertex set.
class QUARN_EXPORT ModelData_PolyVertexSetImpl : public Standard_Transient
{
public:
  QUARN_DEFINE_HOST_ALLOC
  ~ModelData_PolyVertexSetImpl() override;
  // Name → value metadata of what the set was made from.
  ModelData_Attributes attributes;

  // Unset until SetAppearance; a default appearance set explicitly is kept as such.
  std::optional<ModelData_Appearance> appearance;
  // The name of what the set stands for in the source (a representation item); empty when it has none.
  TCollection_ExtendedString name;
  // The set draws construction or reference geometry (coordinate systems, datum planes): kept in the
  // model, and left out or hidden by writers that are asked to.
  bool construction = false;

  DEFINE_STANDARD_RTTIEXT(ModelData_PolyVertexSetImpl, Standard_Transient)
};

class QUARN_EXPORT ModelData_PolyVertexSet
{
public:
  // A null set: refers to no data.
  ModelData_PolyVertexSet() = default;

  bool IsNull() const { return myImpl.IsNull(); }
  // On a null set these raise Base_Exception, as the operations below do.
  const ModelData_Attributes& Attributes() const { return CheckedImpl().attributes; }
  ModelData_Attributes& ChangeAttributes() { return CheckedImpl().attributes; }

  // On a null set these raise Base_Exception.
  void SetAppearance(const ModelData_Appearance& appearance);
  bool HasAppearance() const;
  // The appearance set last; a default appearance when none was set.
  ModelData_Appearance Appearance() const;
  void SetName(const TCollection_ExtendedString& name);
  const TCollection_ExtendedString& Name() const;
  void SetConstruction(bool isConstruction);
  bool IsConstruction() const;

  const Handle(ModelData_PolyVertexSetImpl) & Impl() const { return myImpl; }

  // Same data, not equal contents.
  friend bool operator==(const ModelData_PolyVertexSet& a, const ModelData_PolyVertexSet& b)
  {
    return a.myImpl == b.myImpl;
  }
  friend bool operator!=(const ModelData_PolyVertexSet& a, const ModelData_PolyVertexSet& b) { return !(a == b); }

protected:
  explicit ModelData_PolyVertexSet(const Handle(ModelData_PolyVertexSetImpl) & impl) : myImpl(impl) {}
  ModelData_PolyVertexSetImpl& CheckedImpl() const;

  Handle(ModelData_PolyVertexSetImpl) myImpl;
};

} // namespace quarn
