/*
 * Builds the host's exceptions, converting the message to UTF-8 once at construction so that
 * what() can return a pointer that lives as long as the exception.
 */
#include <Base_Exception.hxx>

namespace quarn {

Base_Exception::Base_Exception(const Base_UTF16String& message) : myMessage(message), myNarrow(message.ToUTF8()) {}

Base_Exception::~Base_Exception() = default;

// Supported "A" and file "B" give "Unsupported file variant: B (supported: A)".
BaseError_UnsupportedFileVariant::BaseError_UnsupportedFileVariant(const Base_UTF16String& supportedVariant,
                                                                   const Base_UTF16String& fileVariant)
    : Base_Exception(Base_UTF16String("Unsupported file variant: ") + fileVariant + Base_UTF16String(" (supported: ") +
                     supportedVariant + Base_UTF16String(")")),
      mySupported(supportedVariant), myFile(fileVariant)
{
}

BaseError_UnsupportedFileVariant::~BaseError_UnsupportedFileVariant() = default;

} // namespace quarn
