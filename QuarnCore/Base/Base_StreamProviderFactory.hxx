#pragma once
// Opens, by name, the streams a reader reads: its main file and any file that one refers to.

#include "Base_Macros.hxx"
#include "Base_UTF16String.hxx"

#include <istream>
#include <memory>

namespace quarn {

class QUARN_EXPORT Base_StreamProviderFactory
{
public:
  virtual ~Base_StreamProviderFactory();
  // A stream open for binary reading from its start, or null when there is no such stream.
  virtual std::shared_ptr<std::istream> CreateStream(const Base_UTF16String& name) const = 0;
};

// Streams of files: the name is a path, relative ones resolved against a base directory (the
// current directory when empty).
class QUARN_EXPORT Base_FileStreamProviderFactory : public Base_StreamProviderFactory
{
public:
  explicit Base_FileStreamProviderFactory(const Base_UTF16String& baseDirectory = Base_UTF16String());
  std::shared_ptr<std::istream> CreateStream(const Base_UTF16String& name) const override;

private:
  Base_UTF16String myBaseDirectory;
};

} // namespace quarn
