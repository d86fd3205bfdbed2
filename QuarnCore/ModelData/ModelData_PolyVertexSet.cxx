/*
 * Accessors over a handle-held record of name, appearance and construction flag. They all go
 * through CheckedImpl, which raises on a null set before a field is touched, so a failed call
 * changes nothing.
 */
#include <ModelData_PolyVertexSet.hxx>

#include <Base_Exception.hxx>

IMPLEMENT_STANDARD_RTTIEXT(quarn::ModelData_PolyVertexSetImpl, Standard_Transient)

namespace quarn {

ModelData_PolyVertexSetImpl::~ModelData_PolyVertexSetImpl() = default;

ModelData_PolyVertexSetImpl& ModelData_PolyVertexSet::CheckedImpl() const
{
  if (myImpl.IsNull()) {
    throw Base_Exception(Base_UTF16String("ModelData_PolyVertexSet: the vertex set is null"));
  }
  return *myImpl;
}

void ModelData_PolyVertexSet::SetAppearance(const ModelData_Appearance& appearance)
{
  CheckedImpl().appearance = appearance;
}

bool ModelData_PolyVertexSet::HasAppearance() const
{
  return CheckedImpl().appearance.has_value();
}

ModelData_Appearance ModelData_PolyVertexSet::Appearance() const
{
  // Returned by value because the fallback is a temporary. The result alone does not tell a
  // default appearance set explicitly from an unset one; HasAppearance does.
  return CheckedImpl().appearance.value_or(ModelData_Appearance());
}

void ModelData_PolyVertexSet::SetName(const TCollection_ExtendedString& name)
{
  CheckedImpl().name = name;
}

const TCollection_ExtendedString& ModelData_PolyVertexSet::Name() const
{
  return CheckedImpl().name;
}

void ModelData_PolyVertexSet::SetConstruction(bool isConstruction)
{
  CheckedImpl().construction = isConstruction;
}

bool ModelData_PolyVertexSet::IsConstruction() const
{
  return CheckedImpl().construction;
}

} // namespace quarn
