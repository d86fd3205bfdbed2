#include <Base_FileSystemHelper.hxx>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ios>
#include <system_error>

namespace quarn {

BaseError_FileAccess::BaseError_FileAccess(const std::string& fileName, const std::string& reason)
    : std::runtime_error("cannot map the file \"" + fileName + "\" for reading: " + reason), myReason(reason)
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
    return boost::iostreams::mapped_file_source();
  }
  try {
    return boost::iostreams::mapped_file_source(name);
  } catch (const std::ios_base::failure& failure) {
    throw BaseError_FileAccess(name, failure.what());
  }
}

std::size_t Base_FileSystemHelper::ReleaseMappedPages(const boost::iostreams::mapped_file_source& file,
                                                      const void* begin, std::size_t size)
{
  if (!file.is_open() || file.data() == nullptr || begin == nullptr || size == 0) {
    return 0;
  }
  static const std::uintptr_t pageSize = [] {
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<std::uintptr_t>(page) : std::uintptr_t(4096);
  }();
  const auto mapFirst = reinterpret_cast<std::uintptr_t>(file.data());
  const std::uintptr_t mapLast = mapFirst + file.size();
  const auto first = reinterpret_cast<std::uintptr_t>(begin);
  // Compared as integers: the range need not lie in the mapping at all.
  if (first >= mapLast || size > mapLast - first) {
    size = first >= mapLast ? 0 : static_cast<std::size_t>(mapLast - first);
  }
  const std::uintptr_t from = std::max(first, mapFirst);
  const std::uintptr_t to = first + size;
  if (to <= from) {
    return 0;
  }
  // Whole pages only: a page shared with bytes outside the range may still be read.
  const std::uintptr_t pageFrom = (from + pageSize - 1) & ~(pageSize - 1);
  const std::uintptr_t pageTo = to & ~(pageSize - 1);
  if (pageTo <= pageFrom) {
    return 0;
  }
  if (madvise(reinterpret_cast<void*>(pageFrom), pageTo - pageFrom, MADV_DONTNEED) != 0) {
    return 0;
  }
  return static_cast<std::size_t>(pageTo - pageFrom);
}

} // namespace quarn
