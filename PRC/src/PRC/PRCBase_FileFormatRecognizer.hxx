#pragma once
// Recognises PRC files for reading by the extension ".prc"; the content is first looked at when the file
// is read. Nothing is recognised for writing.

#include <Base_FileFormatRecognizer.hxx>
#include <Base_Macros.hxx>

namespace quarn::internal {

class QUARN_EXPORT PRCBase_FileFormatRecognizer : public Base_ReaderFileFormatRecognizer
{
public:
  PRCBase_FileFormatRecognizer() = default;
  ~PRCBase_FileFormatRecognizer() override;

  ExtensionList ReadExtensions() const override;
};

} // namespace quarn::internal
