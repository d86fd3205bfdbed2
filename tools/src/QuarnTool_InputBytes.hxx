#pragma once
// Where the readers find an input's bytes. A regular file (also given on standard input) is read where
// it is; any other kind (a named pipe, a character device, a process substitution, standard input
// that is not a file) gives its bytes once, so they are read once, into memory within the memory
// budget, and every reader is given that memory file by its /proc/self/fd name.

#include <string>

namespace quarn::tool {

class QuarnTool_InputBytes
{
public:
  // "-" is standard input. Raises QuarnTool_Error when the input cannot be opened or read, is a
  // directory, is empty standard input, or holds more than the memory budget leaves.
  explicit QuarnTool_InputBytes(const std::string& given);
  ~QuarnTool_InputBytes();
  QuarnTool_InputBytes(const QuarnTool_InputBytes&) = delete;
  QuarnTool_InputBytes& operator=(const QuarnTool_InputBytes&) = delete;

  // What the readers open.
  const std::string& Path() const { return myPath; }
  // How messages name the input: as given, "standard input" for "-".
  const std::string& Shown() const { return myShown; }

private:
  std::string myPath;
  std::string myShown;
  int myMemoryFile = -1; // the bytes of an input that is not a regular file
};

} // namespace quarn::tool
