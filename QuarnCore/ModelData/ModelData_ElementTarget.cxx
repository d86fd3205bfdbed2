#include <ModelData_ElementTarget.hxx>

IMPLEMENT_STANDARD_RTTIEXT(quarn::ModelData_ElementTarget, Standard_Transient)

namespace quarn {

ModelData_ElementTarget::~ModelData_ElementTarget() = default;

} // namespace quarn
