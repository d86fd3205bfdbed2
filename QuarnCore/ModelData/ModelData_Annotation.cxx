/*
 * Registers the annotation class with the Open CASCADE run-time type system and defines its
 * constructor and destructor.
 */
#include <ModelData_Annotation.hxx>

IMPLEMENT_STANDARD_RTTIEXT(quarn::ModelData_Annotation, Standard_Transient)

namespace quarn {

ModelData_Annotation::ModelData_Annotation(const TCollection_ExtendedString& name) : myName(name) {}

ModelData_Annotation::~ModelData_Annotation() = default;

} // namespace quarn
