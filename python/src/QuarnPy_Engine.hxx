#pragma once
// The reading and writing behind the Python package, free of Python: one session of the tool for the
// whole process (the plug-ins it loads stay loaded as long as the process, so that no model outlives
// the code that fed it), reads that give one PRC stream's model with its figures, the summary of
// `quarn info --json`, and the writers of `quarn convert`.
//
// Reads and writes run one at a time, under one lock: the plug-ins' reader settings are shared by
// every reader of a factory, the session's log names the stream being read, and a model's meshes are
// fed lazily through representations that are not made for concurrent use.

#include <QuarnTool_Figures.hxx>
#include <QuarnTool_Session.hxx>

#include <ModelData_ModelSummary.hxx>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quarn::python {

// What a failure is, for the Python exception it becomes (quarn.Error and its subclasses, or
// ValueError for a call that asks for something that cannot be).
enum class QuarnPy_ErrorKind {
  Error,       // installation, writing a model that holds nothing to write, ...
  Format,      // not a PRC file or a PDF, or damaged
  Unsupported, // a feature of the file the reader does not read
  Budget,      // more work than the limits allow
  FileSystem,  // a file that cannot be opened or written
  Usage        // an argument out of its range
};

// The message is the tool's sentence for the same failure.
class QuarnPy_Error : public std::runtime_error
{
public:
  QuarnPy_Error(QuarnPy_ErrorKind kind, const std::string& message) : std::runtime_error(message), myKind(kind) {}

  QuarnPy_ErrorKind Kind() const { return myKind; }

  std::string source;            // the input, as messages name it
  int system_error = 0;          // FileSystem: errno, when known
  std::string file_name;         // FileSystem: the file
  std::string file_variant;      // Unsupported: what the file uses
  std::string supported_variant; // Unsupported: what the reader reads instead

private:
  QuarnPy_ErrorKind myKind;
};

struct QuarnPy_ReadOptions {
  std::string label;      // how messages name the source; empty: its path
  std::size_t stream = 0; // of a PDF, 1-based; 0: every stream (a read wants the only one)
  std::string geometry = "auto";
  bool skip_hidden = false;
  bool refuse_compressed = false;
  unsigned threads = 0; // the reader's thread count; 0: every core
  // The memory budget, in bytes, of the process while it reads (what it holds already counts, models
  // read before included); 0: the tool's default (Base_MemoryBudget::DefaultLimit).
  std::uint64_t max_memory = 0;
  std::size_t max_placements = ModelData_SummaryLimits().max_placements;
};

// The model of one PRC stream, read and transferred, with its figures (which fed every mesh).
struct QuarnPy_Document {
  std::string label; // the stream as messages name it
  std::string name;  // of its root node when it is written with others, as the tool names it
  tool::QuarnTool_Outcome outcome;
  tool::QuarnTool_Figures figures;
};

using QuarnPy_DocumentPtr = std::shared_ptr<const QuarnPy_Document>;

struct QuarnPy_StreamInfo {
  std::size_t number = 0; // 1-based, as stream= takes it
  std::size_t page = 0;
  std::size_t annotation = 0;
  std::string object;
  std::size_t bytes = 0;
};

struct QuarnPy_WriteOptions {
  std::optional<std::string> format; // glb, gltf, stl, obj, html, step; none: the path's extension
  std::optional<std::string> unit;   // mm, cm, m, in, ft
  std::optional<std::string> up;     // z, y
  bool normals = true;
  std::optional<std::string> title; // of an HTML page; none: the source's file name
};

// What was written, by name, in the order the tool reports it.
using QuarnPy_Figures = std::vector<std::pair<std::string, std::size_t>>;

// Where the plug-ins and the tool's modules are; before the first read.
void QuarnPy_Configure(const std::vector<std::string>& pluginDirectories, const std::string& moduleDirectory);
// The plug-ins the session loaded (loading them now if no read did yet).
std::vector<std::string> QuarnPy_Plugins();

// Reads one PRC stream (a PRC file, or a stream of a PDF: the one `options.stream` names, or the only
// one). Raises QuarnPy_Error.
QuarnPy_DocumentPtr QuarnPy_Read(const std::string& path, const QuarnPy_ReadOptions& options);
// What `quarn info --json` prints for the file: a summary, or for a PDF an array of them. A file that
// cannot be read gives {"ok": false, ...} as it does with the tool; only a usage error raises.
std::string QuarnPy_Info(const std::string& path, const QuarnPy_ReadOptions& options);
// The PRC streams of a PDF. Raises QuarnPy_Error, also for a file that is not a PDF.
std::vector<QuarnPy_StreamInfo> QuarnPy_Streams(const std::string& path, const std::string& label);
// The summary of a document, as `quarn info --json` writes it.
std::string QuarnPy_SummaryJson(const QuarnPy_Document& document);

// Writes the documents to `path` (several: a root node each). Raises QuarnPy_Error.
QuarnPy_Figures QuarnPy_Write(const std::vector<QuarnPy_DocumentPtr>& documents, const std::string& path,
                              const QuarnPy_WriteOptions& options);
// Reads `source` and writes it as `quarn convert` does: every stream of a PDF into one scene, skipping
// a stream that cannot be read unless `strict`. Raises QuarnPy_Error.
QuarnPy_Figures QuarnPy_Convert(const std::string& source, const std::string& destination,
                                const QuarnPy_ReadOptions& readOptions, const QuarnPy_WriteOptions& writeOptions,
                                bool strict);

} // namespace quarn::python
