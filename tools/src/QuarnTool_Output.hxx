#pragma once
// An output file of the tool, or standard output for "-". Errors carry the system's reason
// ("cannot write out.glb: Permission denied").
//
// A regular file (or one that does not exist yet) is written to a temporary file in the same folder,
// with a random name, and renamed over the path only when kept: complete, flushed to the disk and
// closed. Until then the older file stays as it was; a failure, an exception on the way or SIGINT and
// SIGTERM (QuarnTool_Signals.hxx) remove the temporary file alone. A path that names a link to a
// file is written where the link points, so the link stays.
//
// Anything else (standard output, a device, a pipe) is written in place and never removed: its bytes are
// held in memory until the output is kept, so that an output refused by its check writes nothing there.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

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
  // Everything written so far, for the output's check; valid until the next write, Close or Keep.
  // Raises QuarnTool_Error when what was written cannot be read back.
  std::string_view Bytes();
  // Writes what is buffered and closes the file; raises QuarnTool_Error when anything failed. `keep`
  // false leaves the decision to a later Keep: every file of an output made of several is complete
  // before any of them takes its place.
  void Close(bool keep = true);
  // Puts the closed file in its place (the rename, or the held bytes written to the device); raises
  // QuarnTool_Error when that fails.
  void Keep();

  const std::string& Path() const { return myPath; }
  // A file that a writer outside this class writes by name (the STEP writer): the temporary file of a
  // regular output, else a temporary file of the system's whose bytes Keep copies in place.
  const std::string& FileToWrite();

private:
  class Buffer;
  enum class Target { Replace, InPlace, Memory };
  [[noreturn]] void Fail(int error) const;
  void Unmap();
  void Discard();

  std::string myPath;
  std::string myFinalPath; // where a replacing output is renamed: the path, through its links
  std::string myTemporary; // the temporary file of a replacing output (or of FileToWrite)
  Target myTarget = Target::Replace;
  int myFd = -1;
  int mySlot = -1; // in the signal handler's table
  bool myIsStandardOutput = false;
  bool myClosed = false;
  bool myKept = false;
  std::string myHeld; // the bytes of an in-place or memory output until it is kept
  void* myMap = nullptr;
  std::size_t myMapSize = 0;
  std::unique_ptr<Buffer> myBuffer;
  std::unique_ptr<std::ostream> myStream;
};

// While one of these is alive, every output of the process is kept in it, by path, instead of the file
// system (the fuzz target of the writers, tests). One at a time.
class QuarnTool_MemoryOutputs
{
public:
  QuarnTool_MemoryOutputs();
  ~QuarnTool_MemoryOutputs();
  QuarnTool_MemoryOutputs(const QuarnTool_MemoryOutputs&) = delete;
  QuarnTool_MemoryOutputs& operator=(const QuarnTool_MemoryOutputs&) = delete;

  // The files kept, by the paths they were written to.
  const std::map<std::string, std::string>& Files() const { return myFiles; }
  void Clear() { myFiles.clear(); }

private:
  friend class QuarnTool_Output;
  std::map<std::string, std::string> myFiles;
};

// The files written for an output at `path` in the format whose first extension is `extension`: the
// path, and the .bin of a .gltf or the .mtl of an .obj beside it.
std::vector<std::string> QuarnTool_FilesOfOutput(const std::string& path, const std::string& extension);

// The refusal of the first of `outputs` that is the same file as one of `inputs` (the same device and
// inode, so through symbolic and hard links): "cannot write OUT: it is the input IN". None when each
// is another file or does not exist yet. "-" stands for standard input among the inputs, and is left
// out among the outputs.
std::optional<std::string> QuarnTool_OutputIsAnInput(const std::vector<std::string>& inputs,
                                                     const std::vector<std::string>& outputs);

} // namespace quarn::tool
