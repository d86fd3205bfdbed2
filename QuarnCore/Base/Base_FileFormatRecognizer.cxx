/*
 * Decides whether a file can be read, from its name first and its content second.
 * RecognizeFileToRead compares what ExtensionOf returns with the derived class's list, and opens
 * the file only when no extension matched and signatures were set. HasReadSignature then judges
 * the bytes read.
 */
#include <Base_FileFormatRecognizer.hxx>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace quarn {

Base_FileFormatRecognizer::~Base_FileFormatRecognizer() = default;
Base_ReaderFileFormatRecognizer::~Base_ReaderFileFormatRecognizer() = default;

std::string Base_FileFormatRecognizer::ExtensionOf(const Base_UTF16String& fileName)
{
  const std::string path = fileName.ToUTF8();
  // Directories go first: in "v1.2/part" the last dot of the whole path would give ".2/part".
  const std::size_t slash = path.find_last_of("/\\");
  const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = last.find_last_of('.');
  if (dot == std::string::npos || dot == 0) {
    return ""; // no extension, or a hidden file such as ".prc"
  }
  std::string extension = last.substr(dot);
  for (char& c : extension) {
    // tolower is undefined for negative values, which UTF-8 bytes above 0x7F become where char is
    // signed.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return extension;
}

bool Base_FileFormatRecognizer::RecognizeFileToRead(const Base_UTF16String& fileName) const
{
  const std::string extension = ExtensionOf(fileName);
  if (!extension.empty()) {
    for (std::string candidate : ReadExtensions()) {
      for (char& c : candidate) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
      if (candidate == extension) {
        return true;
      }
    }
  }
  if (mySignatures.empty()) {
    return false;
  }
  std::size_t longest = 0;
  for (const std::string& signature : mySignatures) {
    longest = std::max(longest, signature.size());
  }
  std::ifstream in(fileName.ToUTF8(), std::ios::binary);
  std::string head(longest, '\0');
  in.read(head.data(), static_cast<std::streamsize>(longest));
  // A file shorter than the longest signature fails the read but keeps its gcount bytes; an
  // unopened one leaves none.
  head.resize(in ? longest : static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return HasReadSignature(head);
}

bool Base_FileFormatRecognizer::HasReadSignature(const std::string& head) const
{
  for (const std::string& signature : mySignatures) {
    // An empty signature would match every file.
    if (!signature.empty() && head.compare(0, signature.size(), signature) == 0) {
      return true;
    }
  }
  return false;
}

} // namespace quarn
