/*
 * Settles, during construction, on a path that readers can open for the input, after refusing
 * directories and empty standard input. A regular file keeps its own name, or gets that of
 * descriptor 0; other input is copied to a memory file, whose descriptor gives the path. The
 * object owns that descriptor, so it has to live until the readers have opened the path.
 */
#include <QuarnTool_InputBytes.hxx>

#include <QuarnTool_Budget.hxx>
#include <QuarnTool_Figures.hxx>

#include <Base_FileSystemHelper.hxx>
#include <Base_Memory.hxx>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarn::tool {

namespace {

bool IsRegularFile(int descriptor)
{
  struct stat status {
  };
  return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

int ReadIntoMemory(int descriptor, const std::string& shown)
{
  try {
    return Base_FileSystemHelper::CopyToMemoryFile(descriptor, shown);
  } catch (const Base_MemoryBudgetExceeded& error) {
    throw QuarnTool_Error("cannot read " + shown + ": " + QuarnTool_BudgetSentence(error.what()));
  } catch (const BaseError_FileAccess& error) {
    throw QuarnTool_Error("cannot read " + shown + ": " + error.Reason());
  }
}

std::string DescriptorPath(int descriptor)
{
  return "/proc/self/fd/" + std::to_string(descriptor);
}

} // namespace

QuarnTool_InputBytes::QuarnTool_InputBytes(const std::string& given) : myPath(given), myShown(given)
{
  namespace fs = std::filesystem;
  if (given == "-") {
    myShown = "standard input";
    if (IsRegularFile(STDIN_FILENO)) {
      // Opening this name starts at the file's first byte, wherever the offset of descriptor 0
      // stands.
      myPath = DescriptorPath(STDIN_FILENO);
    } else {
      myMemoryFile = ReadIntoMemory(STDIN_FILENO, myShown);
      myPath = DescriptorPath(myMemoryFile);
    }
    std::error_code error;
    if (fs::file_size(myPath, error) == 0 || error) {
      // The destructor does not run for a constructor that throws, so the memory file is closed
      // here.
      if (myMemoryFile >= 0) {
        ::close(myMemoryFile);
      }
      throw QuarnTool_Error("standard input is empty");
    }
    return;
  }
  std::error_code error;
  // open() with O_RDONLY succeeds on a directory, so one is refused beforehand.
  if (fs::is_directory(myPath, error)) {
    throw QuarnTool_Error("cannot read " + myPath + ": it is a directory");
  }
  // Opened once: for a pipe, that open is its only reading.
  const int fd = ::open(myPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    throw QuarnTool_Error("cannot open " + myPath + ": " + std::strerror(errno));
  }
  if (!IsRegularFile(fd)) {
    try {
      myMemoryFile = ReadIntoMemory(fd, myShown);
    } catch (...) {
      ::close(fd);
      throw;
    }
    myPath = DescriptorPath(myMemoryFile);
  }
  ::close(fd);
}

QuarnTool_InputBytes::~QuarnTool_InputBytes()
{
  if (myMemoryFile >= 0) {
    ::close(myMemoryFile);
  }
}

} // namespace quarn::tool
