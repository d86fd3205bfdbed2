/*
 * Opens files by name as binary input streams, joining relative names to the base directory and
 * answering null when the file cannot be opened.
 */
#include <Base_StreamProviderFactory.hxx>

#include <filesystem>
#include <fstream>

namespace quarn {

Base_StreamProviderFactory::~Base_StreamProviderFactory() = default;

Base_FileStreamProviderFactory::Base_FileStreamProviderFactory(const Base_UTF16String& baseDirectory)
    : myBaseDirectory(baseDirectory)
{
}

std::shared_ptr<std::istream> Base_FileStreamProviderFactory::CreateStream(const Base_UTF16String& name) const
{
  std::filesystem::path path(name.ToUTF8());
  // With base "/data", "a.prc" becomes "/data/a.prc", while "/tmp/a.prc" is used as it stands.
  if (path.is_relative() && !myBaseDirectory.IsEmpty()) {
    path = std::filesystem::path(myBaseDirectory.ToUTF8()) / path;
  }
  auto stream = Base_MakeShared<std::ifstream>(path, std::ios::binary);
  if (!stream->is_open()) {
    return nullptr;
  }
  return stream;
}

} // namespace quarn
