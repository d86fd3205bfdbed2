#pragma once
// Tells which files a converter accepts: by the extension of the file name, or else by the file's
// leading bytes (a stream saved as "stream-7" or "x.bin" is still recognised).

#include "Base_Macros.hxx"
#include "Base_UTF16String.hxx"

#include <string>
#include <vector>

namespace quarn {

class QUARN_EXPORT Base_FileFormatRecognizer
{
public:
  using ExtensionList = std::vector<std::string>;

  // True when the extension of the path's last component (from its last dot, dot included) equals
  // one of ReadExtensions(), compared without regard to ASCII case; otherwise when the file begins
  // with one of ReadSignatures() (a file that cannot be opened is not recognised).
  virtual bool RecognizeFileToRead(const Base_UTF16String& fileName) const;
  virtual bool RecognizeFileToWrite(const Base_UTF16String& fileName) const = 0;
  // Extensions with the dot, lower case (".prc").
  virtual ExtensionList ReadExtensions() const = 0;
  virtual ExtensionList WriteExtensions() const = 0;
  virtual ~Base_FileFormatRecognizer();

  // The extension of the last path component, lower-cased ("" when it has none).
  static std::string ExtensionOf(const Base_UTF16String& fileName);

  // Byte strings a file of the format begins with; empty: recognition by extension only.
  const std::vector<std::string>& ReadSignatures() const { return mySignatures; }
  // Whether `head` (the first bytes of a file) begins with one of the signatures.
  bool HasReadSignature(const std::string& head) const;

protected:
  void SetReadSignatures(std::vector<std::string> signatures) { mySignatures = std::move(signatures); }

private:
  std::vector<std::string> mySignatures;
};

// A recognizer for a converter that only reads: nothing is recognised for writing.
class QUARN_EXPORT Base_ReaderFileFormatRecognizer : public Base_FileFormatRecognizer
{
public:
  bool RecognizeFileToWrite(const Base_UTF16String&) const override { return false; }
  ExtensionList WriteExtensions() const override { return {}; }
  ~Base_ReaderFileFormatRecognizer() override;
};

} // namespace quarn
