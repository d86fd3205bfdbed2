/*
 * Builds up a part's list of representations in the order they are added; one added twice is
 * listed twice.
 */
#include <ModelData_Part.hxx>

IMPLEMENT_STANDARD_RTTIEXT(quarn::ModelData_Part, quarn::ModelData_ElementTarget)

namespace quarn {

ModelData_Part::ModelData_Part(const TCollection_ExtendedString& name) : ModelData_ElementTarget(name) {}

ModelData_Part::~ModelData_Part() = default;

void ModelData_Part::AddRepresentation(const ModelData_PolyRepresentation& representation)
{
  // Get raises on a null representation, so a stored one would stop whoever walks the list, as the
  // model summary does.
  if (!representation.IsNull()) {
    myRepresentations.push_back(representation);
  }
}

} // namespace quarn
