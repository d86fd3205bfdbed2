#pragma once
// File access of the host.

#include "Base_Macros.hxx"
#include "Base_UTF16String.hxx"

#include <boost/iostreams/device/mapped_file.hpp>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace quarn {

// A file could not be opened or mapped; the text names the file and the reason.
class QUARN_EXPORT BaseError_FileAccess : public std::runtime_error
{
public:
  BaseError_FileAccess(const std::string& fileName, const std::string& reason);
  ~BaseError_FileAccess() override;

  // Why the file could not be mapped ("no such file"), without the file's name.
  const std::string& Reason() const noexcept { return myReason; }

private:
  std::string myReason;
};

class QUARN_EXPORT Base_FileSystemHelper
{
public:
  // A read-only mapping of the whole file; an empty file gives a closed source, whose data() is null
  // and size() 0. A file that cannot be mapped or read twice (a named pipe, a character device, a
  // socket) is read once, to its end, into memory (CopyToMemoryFile) and that is mapped. Raises
  // BaseError_FileAccess when the file is missing, is a directory or cannot be read or mapped, and
  // Base_MemoryBudgetExceeded when the bytes of such a file pass the memory budget. The mapping
  // assumes that nobody truncates the file while it is mapped.
  static boost::iostreams::mapped_file_source MapFileForRead(const Base_UTF16String& fileName);

  // Reads `descriptor` to its end into an anonymous memory file, each block first counted against
  // the memory budget (Base_MemoryBudget::Require, with what was read before it); returns the memory
  // file's descriptor (close-on-exec), which the caller closes. `name` is for messages. Raises
  // BaseError_FileAccess when reading fails, Base_MemoryBudgetExceeded past the budget.
  static int CopyToMemoryFile(int descriptor, const std::string& name);

  // Lets this process drop the pages of `file` that lie wholly inside [begin, begin + size), for a
  // range that a reading has consumed: the page cache keeps them, so a later read of the range
  // faults them back in with the same bytes. Pages partly outside the range, and any part of the
  // range outside the mapping, are left alone; a closed mapping is a no-op. Only for a read-only
  // mapping of a file (what MapFileForRead gives): the same advice on anonymous memory would zero
  // it. Returns the bytes released (0 when the advice was refused).
  static std::size_t ReleaseMappedPages(const boost::iostreams::mapped_file_source& file, const void* begin,
                                        std::size_t size);
};

} // namespace quarn
