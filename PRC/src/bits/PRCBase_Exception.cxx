/*
 * Both constructors turn the narrow message into the UTF-16 string that Base_Exception takes, the
 * std::string one by way of a string_view.
 */
#include <PRCBase_Exception.hxx>

namespace quarn::internal {

PRCBase_Exception::PRCBase_Exception(const char* message) : Base_Exception(Base_UTF16String(message)) {}

PRCBase_Exception::PRCBase_Exception(const std::string& message)
    : Base_Exception(Base_UTF16String(std::string_view(message)))
{
}

PRCBase_Exception::~PRCBase_Exception() = default;

} // namespace quarn::internal
