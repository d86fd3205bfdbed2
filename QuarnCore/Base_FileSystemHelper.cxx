/*
 * Maps a file into memory for reading, after checks that give a clear reason when it cannot be
 * done. The name is tested first, then the file's status, its kind and its size, and only then is
 * it mapped. A refusal at one of these steps is raised as BaseError_FileAccess with the file name
 * and the reason.
 */
#include <Base_FileSystemHelper.hxx>

#include <filesystem>
#include <ios>
#include <system_error>

namespace quarn {

BaseError_FileAccess::BaseError_FileAccess(const std::string& fileName, const std::string& reason)
    : std::runtime_error("cannot map the file \"" + fileName + "\" for reading: " + reason)
{
}

BaseError_FileAccess::~BaseError_FileAccess() = default;

boost::iostreams::mapped_file_source Base_FileSystemHelper::MapFileForRead(const Base_UTF16String& fileName)
{
  const std::string name = fileName.ToUTF8();
  if (name.empty()) {
    throw BaseError_FileAccess(name, "no file name");
  }
  std::error_code error;
  const std::filesystem::path path(name);
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // Tested before the error code, because status() may set that code for a missing file as well.
  if (status.type() == std::filesystem::file_type::not_found) {
    throw BaseError_FileAccess(name, "no such file");
  }
  if (error) {
    throw BaseError_FileAccess(name, error.message());
  }
  if (!std::filesystem::is_regular_file(status)) {
    throw BaseError_FileAccess(name, std::filesystem::is_directory(status) ? "it is a directory"
                                                                           : "it is not a regular file");
  }
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) {
    throw BaseError_FileAccess(name, error.message());
  }
  // Nothing to map: mmap refuses a length of zero.
  if (size == 0) {
    // The source returned for an empty file is not open, so callers cannot take is_open() being
    // false as a sign of failure.
    return boost::iostreams::mapped_file_source();
  }
  try {
    // Mapping can still fail after the checks, for example if the file is removed in between, so
    // the library's exception is translated too.
    return boost::iostreams::mapped_file_source(name);
  } catch (const std::ios_base::failure& failure) {
    throw BaseError_FileAccess(name, failure.what());
  }
}

} // namespace quarn
