/*
 * Brings stream input down to reading a file by name. The factory overload opens a stream, the
 * stream overload copies it to a temporary file, and the virtual overload taking a name does the
 * reading, so a format that overrides only that one can serve all three. The temporary file is
 * gone once the stream overload returns: an override must keep whatever Transfer needs and not
 * reopen the file later.
 */
#include <Base_Reader_Private.hxx>

#include <Base_StreamProviderFactory.hxx>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ios>
#include <stdexcept>
#include <string>

#include <stdlib.h>
#include <unistd.h>

namespace quarn {

namespace {

// A file of our own in the temporary directory, removed when the object goes.
class TemporaryFile
{
public:
  TemporaryFile() : myPath((std::filesystem::temp_directory_path() / "quarn-stream-XXXXXX").string())
  {
    // mkstemp: a new name, created exclusively, readable by the user alone.
    const int descriptor = ::mkstemp(myPath.data());
    if (descriptor < 0 || !(myFile = ::fdopen(descriptor, "wb"))) {
      // Saved at once, because close and unlink may change errno. The cleanup is done here since
      // no destructor runs for an object whose constructor throws.
      const int error = errno;
      if (descriptor >= 0) {
        ::close(descriptor);
        ::unlink(myPath.c_str());
      }
      throw std::runtime_error("Base_Reader: cannot create a temporary file " + myPath + ": " + std::strerror(error));
    }
  }
  ~TemporaryFile()
  {
    Close();
    ::unlink(myPath.c_str());
  }
  // A copy would close the same stream and remove the same file a second time.
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  void Write(const char* data, std::size_t size)
  {
    if (std::fwrite(data, 1, size, myFile) != size) {
      throw std::runtime_error("Base_Reader: cannot write the temporary file " + myPath + ": " + std::strerror(errno));
    }
  }
  void Finish()
  {
    // fclose writes out the bytes still buffered, so a full disk may show only here. The pointer
    // is cleared even on failure, since the stream may not be closed twice.
    const bool failed = std::fclose(myFile) != 0;
    myFile = nullptr;
    if (failed) {
      throw std::runtime_error("Base_Reader: cannot write the temporary file " + myPath + ": " + std::strerror(errno));
    }
  }
  const std::string& Path() const { return myPath; }

private:
  void Close()
  {
    if (myFile) {
      std::fclose(myFile);
      myFile = nullptr;
    }
  }

  std::string myPath; // mkstemp fills in the name in place
  std::FILE* myFile = nullptr;
};

} // namespace

Base_Reader_Private::Base_Reader_Private() = default;

Base_Reader_Private::~Base_Reader_Private() = default;

bool Base_Reader_Private::ReadFile(const Base_StreamProviderFactory& factory, const Base_UTF16String& name)
{
  const std::shared_ptr<std::istream> stream = factory.CreateStream(name);
  return stream && ReadFile(*stream);
}

bool Base_Reader_Private::ReadFile(std::istream& stream)
{
  TemporaryFile file;
  Base_Vector<char> buffer(64 * 1024);
  std::uint64_t copied = 0;
  while (stream) {
    stream.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto got = static_cast<std::size_t>(stream.gcount());
    // The last read is usually short and sets the fail bit, yet its bytes count: 100000 bytes
    // arrive as 65536 and then 34464, and the loop ends after writing both.
    file.Write(buffer.data(), got);
    copied += got;
  }
  // The end of the stream also sets the fail bit, so only bad() tells a real read error apart.
  if (stream.bad()) {
    throw std::ios_base::failure("Base_Reader: the input stream failed after " + std::to_string(copied) + " bytes");
  }
  // Must come before the read by name, which would otherwise miss bytes still in the buffer.
  file.Finish();
  return ReadFile(Base_UTF16String(std::string_view(file.Path())));
}

bool Base_Reader_Private::ReadFile(const Base_UTF16String& /*fileName*/)
{
  return false;
}

bool Base_Reader_Private::Transfer(ModelData_BIMModel& /*model*/)
{
  return false;
}

bool Base_Reader_Private::Transfer(ModelData_Model& /*model*/)
{
  return false;
}

float Base_Reader_Private::ReadPhaseWeight() const
{
  return 50.0f;
}

Base_Vector<std::uint32_t> Base_Reader_Private::FormatIdentifiers() const
{
  return {};
}

} // namespace quarn
