#pragma once
// Recognises PRC files for reading by the extension ".prc", or else by their first bytes, "PRC" (the
// signature every file structure header begins with). Nothing is recognised for writing.

#include <Base_FileFormatRecognizer.hxx>

namespace quarn::internal {

class PRCBase_FileFormatRecognizer : public Base_ReaderFileFormatRecognizer
{
public:
  PRCBase_FileFormatRecognizer();
  ~PRCBase_FileFormatRecognizer() override;

  ExtensionList ReadExtensions() const override;
};

} // namespace quarn::internal
