/*
 * Supplies the signature through the constructor and the extension through an override; the
 * matching itself is left to the base class.
 */
#include <PRCBase_FileFormatRecognizer.hxx>

namespace quarn::internal {

PRCBase_FileFormatRecognizer::PRCBase_FileFormatRecognizer()
{
  SetReadSignatures({"PRC"});
}

PRCBase_FileFormatRecognizer::~PRCBase_FileFormatRecognizer() = default;

Base_FileFormatRecognizer::ExtensionList PRCBase_FileFormatRecognizer::ReadExtensions() const
{
  return {".prc"};
}

} // namespace quarn::internal
