#pragma once
// An output file of the tool, or standard output for "-". Errors carry the system's reason
// ("cannot write out.glb: Permission denied"). A file not closed and kept (a write that failed, an
// exception on the way) is removed when the object goes, so a failed conversion leaves no half file.

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>

namespace quarn::tool {

class QuarnTool_Output
{
public:
  // Raises QuarnTool_Error when the file cannot be made.
  explicit QuarnTool_Output(const std::string& path);
  ~QuarnTool_Output();
  QuarnTool_Output(const QuarnTool_Output&) = delete;
  QuarnTool_Output& operator=(const QuarnTool_Output&) = delete;

  void Write(const void* data, std::size_t size);
  // A stream over the same file, for writers that take one; its failures are raised by Close.
  std::ostream& Stream();
  // Writes what is buffered and closes the file; raises QuarnTool_Error when anything failed. `keep`
  // false leaves the decision to a later Keep (the first of several files that make one output).
  void Close(bool keep = true);
  void Keep() { myKept = true; }

  const std::string& Path() const { return myPath; }

private:
  class Buffer;
  [[noreturn]] void Fail(int error) const;

  std::string myPath;
  int myFd = -1;
  bool myIsStandardOutput = false;
  bool myKept = false;
  std::unique_ptr<Buffer> myBuffer;
  std::unique_ptr<std::ostream> myStream;
};

} // namespace quarn::tool
