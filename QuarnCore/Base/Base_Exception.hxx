#pragma once
// Host errors. Base_Exception carries a UTF-16 text; what() gives it as UTF-8 for std::exception handlers.

#include "Base_Macros.hxx"
#include "Base_UTF16String.hxx"

#include <exception>
#include <string>

namespace quarn {

class QUARN_EXPORT Base_Exception : public std::exception
{
public:
  Base_Exception() = default;
  explicit Base_Exception(const Base_UTF16String& message);
  ~Base_Exception() override;

  const Base_UTF16String& What() const noexcept { return myMessage; }
  const char* what() const noexcept override { return myNarrow.c_str(); }

private:
  Base_UTF16String myMessage;
  std::string myNarrow;
};

// A file uses a variant of its format that the reader does not support: the variant the reader
// supports, and the one the file uses.
class QUARN_EXPORT BaseError_UnsupportedFileVariant : public Base_Exception
{
public:
  BaseError_UnsupportedFileVariant(const Base_UTF16String& supportedVariant, const Base_UTF16String& fileVariant);
  ~BaseError_UnsupportedFileVariant() override;

  const Base_UTF16String& SupportedVariant() const noexcept { return mySupported; }
  const Base_UTF16String& FileVariant() const noexcept { return myFile; }

private:
  Base_UTF16String mySupported;
  Base_UTF16String myFile;
};

} // namespace quarn
