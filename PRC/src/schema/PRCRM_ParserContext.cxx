#include <PRCRM_ParserContext.hxx>

namespace quarn::internal {

PRCRM_ParserContext::PRCRM_ParserContext(std::shared_ptr<PRCBase_Model> theModel) : model(std::move(theModel)) {}

PRCRM_ParserContext::~PRCRM_ParserContext() = default;

} // namespace quarn::internal
