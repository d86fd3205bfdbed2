/*
 * Holds the shared model and routes log messages. The held_logs pointer is tested on every call,
 * so setting or clearing it redirects the next message.
 */
#include <PRCRM_ParserContext.hxx>

namespace quarn::internal {

PRCRM_ParserContext::PRCRM_ParserContext(std::shared_ptr<PRCBase_Model> theModel) : model(std::move(theModel)) {}

PRCRM_ParserContext::~PRCRM_ParserContext() = default;

void PRCRM_ParserContext::Log(int level, const Base_UTF16String& message, const Base_LoggerLocationInfo& location)
{
  if (!held_logs) {
    Base_LogIfAccepted(level, message, location);
    return;
  }
  // Held whatever its level, in order of arrival.
  Base_LogRecord record;
  record.level = level;
  record.message = message;
  record.location = location;
  held_logs->push_back(std::move(record));
}

} // namespace quarn::internal
