/*
 * Maps files for reading and gives back the pages of a mapping once they are consumed.
 * MapFileForRead maps a regular file directly; other inputs first pass through CopyToMemoryFile,
 * whose memory file is then mapped in their place. Failures of the system calls and of the mapping
 * library both surface as BaseError_FileAccess. ReleaseMappedPages works later on the resulting
 * mapping and changes only which pages are resident, not what they read as.
 */
#include <Base_FileSystemHelper.hxx>

#include <Base_Memory.hxx>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <ios>
#include <string>
#include <system_error>
#include <utility>

namespace quarn {

BaseError_FileAccess::BaseError_FileAccess(const std::string& fileName, const std::string& reason)
    : std::runtime_error("cannot map the file \"" + fileName + "\" for reading: " + reason), myReason(reason)
{
}

BaseError_FileAccess::~BaseError_FileAccess() = default;

namespace {

// Closes a descriptor when it goes, unless released.
class Descriptor
{
public:
  explicit Descriptor(int fd) noexcept : myFd(fd) {}
  ~Descriptor()
  {
    // Negative covers both a failed open and a descriptor already handed over by Release.
    if (myFd >= 0) {
      ::close(myFd);
    }
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const noexcept { return myFd; }
  int Release() noexcept { return std::exchange(myFd, -1); }

private:
  int myFd;
};

} // namespace

int Base_FileSystemHelper::CopyToMemoryFile(int descriptor, const std::string& name)
{
  // Held by a Descriptor so that each throw below, the budget's included, closes the memory file.
  Descriptor memory(::memfd_create("quarn-input", MFD_CLOEXEC));
  if (memory.Get() < 0) {
    throw BaseError_FileAccess(name, std::string("cannot make a memory file: ") + std::strerror(errno));
  }
  std::uint64_t total = 0;
  char block[1 << 16];
  for (;;) {
    const ssize_t got = ::read(descriptor, block, sizeof block);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw BaseError_FileAccess(name, std::strerror(errno));
    }
    if (got == 0) {
      break;
    }
    total += static_cast<std::uint64_t>(got);
    // The budget does not count these bytes itself, so the running total is passed, not the block:
    // after two full 65536-byte blocks, a third asks for 196608. Asking before the write keeps a
    // refused block out of the memory file.
    Base_MemoryBudget::Require(total);
    // write may take only part of a block, so the loop resumes at the first byte not yet written.
    for (ssize_t written = 0; written < got;) {
      const ssize_t n = ::write(memory.Get(), block + written, static_cast<std::size_t>(got - written));
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n <= 0) {
        throw BaseError_FileAccess(name, std::string("cannot keep its bytes in memory: ") + std::strerror(errno));
      }
      written += n;
    }
  }
  // Ownership passes to the caller here; without Release the destructor would close the descriptor
  // being returned.
  return memory.Release();
}

boost::iostreams::mapped_file_source Base_FileSystemHelper::MapFileForRead(const Base_UTF16String& fileName)
{
  const std::string name = fileName.ToUTF8();
  if (name.empty()) {
    throw BaseError_FileAccess(name, "no file name");
  }
  std::error_code error;
  const std::filesystem::path path(name);
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // Tested before the error code, which may be set for a missing file too, so that the reason
  // reads "no such file".
  if (status.type() == std::filesystem::file_type::not_found) {
    throw BaseError_FileAccess(name, "no such file");
  }
  if (error) {
    throw BaseError_FileAccess(name, error.message());
  }
  if (std::filesystem::is_directory(status)) {
    throw BaseError_FileAccess(name, "it is a directory");
  }
  if (!std::filesystem::is_regular_file(status)) {
    // Read once, then mapped as a file of its own: the mapping outlives the descriptors.
    const Descriptor input(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    if (input.Get() < 0) {
      throw BaseError_FileAccess(name, std::strerror(errno));
    }
    const Descriptor memory(CopyToMemoryFile(input.Get(), name));
    // The end offset is the size; an empty input gives a closed source, as an empty regular file
    // does. Moving the offset does not disturb the mapping, which opens the file anew.
    if (::lseek(memory.Get(), 0, SEEK_END) == 0) {
      return boost::iostreams::mapped_file_source();
    }
    try {
      // The mapping is opened by path and a memory file has no name in a directory, so its /proc
      // entry serves as one. The descriptor must stay open until this returns.
      return boost::iostreams::mapped_file_source("/proc/self/fd/" + std::to_string(memory.Get()));
    } catch (const std::ios_base::failure& failure) {
      throw BaseError_FileAccess(name, failure.what());
    }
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
  // A range may begin before the mapping; only its start moves, since the end is computed from the
  // unmoved first.
  const std::uintptr_t from = std::max(first, mapFirst);
  const std::uintptr_t to = first + size;
  if (to <= from) {
    return 0;
  }
  // Whole pages only: a page shared with bytes outside the range may still be read.
  const std::uintptr_t pageFrom = (from + pageSize - 1) & ~(pageSize - 1);
  // The start rounds up and the end down, which needs a page size that is a power of two. With
  // 4096-byte pages, offsets 5000 to 20000 become 8192 to 16384, so 8192 bytes are released.
  const std::uintptr_t pageTo = to & ~(pageSize - 1);
  // A range inside one page rounds to an end before its start (5000 to 6000 gives 8192 and 4096),
  // and the subtraction below would wrap.
  if (pageTo <= pageFrom) {
    return 0;
  }
  if (madvise(reinterpret_cast<void*>(pageFrom), pageTo - pageFrom, MADV_DONTNEED) != 0) {
    return 0;
  }
  return static_cast<std::size_t>(pageTo - pageFrom);
}

} // namespace quarn
