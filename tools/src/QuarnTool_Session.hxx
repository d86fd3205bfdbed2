#pragma once
// What one run of the quarn tool holds: the reader plug-ins, the log of the host shown on standard
// error, the progress bar, and the reading of input files (PRC files, or the PRC streams of a PDF).
//
// The plug-ins stay loaded as long as the session: the models they transfer feed their meshes through
// the plug-ins' code, so a session outlives every model read through it.

#include <QuarnTool_Figures.hxx>
#include <QuarnTool_InputBytes.hxx>

#include <Base_Logger.hxx>
#include <Base_PluginLoader.hxx>
#include <Base_ReaderConformance.hxx>
#include <ModelData_Model.hxx>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace quarn {
class Base_Reader;
}

namespace quarn::tool {

struct QuarnTool_Settings {
  std::vector<std::string> plugin_dirs; // --plugin-dir, in order
  bool quiet = false;
  // -v, --verbose: details kept as metadata (such as source units), and the readers' info records (such
  // as each face of exact geometry that could not be built, and why)
  bool verbose = false;
  bool progress = false; // draw the progress bar (standard error is a terminal and not quiet)
  // Reader settings by name and text, applied to each reader's plug-in before it reads
  // (--refuse-compressed: read_compressed_tessellations false; --skip-hidden: read_hidden_elements false).
  std::vector<std::pair<std::string, std::string>> reader_settings;
  // --geometry: "tessellation" (the files' own meshes only), "exact" (meshes made from the exact
  // geometry wherever there is some) or "auto" (the files' meshes, exact geometry where they have none).
  std::string geometry = "auto";
};

// One PRC stream to read: a file of its own, or a stream of a PDF saved to a private temporary file.
struct QuarnTool_Stream {
  std::string label; // how messages name it
  std::string path;  // what the reader is given
  // For a stream of a PDF: where it stands and its decoded size.
  std::size_t page = 0;        // 1-based; 0 for a file of its own
  std::size_t annotation = 0;  // 1-based position in the page's annotations
  std::string object;          // "12 0"
  std::string annotation_name; // its /NM, empty when it has none
  std::size_t bytes = 0;
};

// The streams of one input file. For a PDF, the streams live in a private temporary directory that goes
// with the object.
class QuarnTool_Input
{
public:
  // Raises QuarnTool_Error for a file that cannot be opened, or a PDF without a PRC stream. "-" reads
  // standard input (a PRC file or a PDF). Inputs that are not regular files are read once into memory,
  // within the memory budget, and read from there (QuarnTool_InputBytes).
  explicit QuarnTool_Input(const std::string& path);
  ~QuarnTool_Input();
  QuarnTool_Input(const QuarnTool_Input&) = delete;
  QuarnTool_Input& operator=(const QuarnTool_Input&) = delete;

  bool IsPdf() const { return myIsPdf; }
  const std::vector<QuarnTool_Stream>& Streams() const { return myStreams; }
  // Keeps stream `number` (1-based) alone; raises QuarnTool_Error when there is no such stream.
  void SelectStream(std::size_t number);

private:
  std::unique_ptr<QuarnTool_InputBytes> myBytes;
  bool myIsPdf = false;
  std::filesystem::path myTemporary;
  std::vector<QuarnTool_Stream> myStreams;
};

struct QuarnTool_Outcome {
  std::string label;
  QuarnTool_Stream stream; // what was read (for a PDF's stream, where it stands); path aside
  bool ok = false;
  std::string error; // why the file was refused
  // The file was refused for a feature the reader does not support (not for a fault of the file):
  // what the file uses and what the reader reads instead.
  bool unsupported = false;
  std::string unsupported_variant;
  std::string supported_variant;
  bool error_logged = false; // the reason is a log record, already shown on standard error
  ModelData_Model model;
  bool has_conformance = false;
  Base_ConformanceReport conformance;
};

class QuarnTool_LogSink;
class QuarnTool_ProgressBar;

// While one lives on a thread, the messages of that thread (the host's records of its reads, and
// QuarnTool_Message) are kept in it instead of going to standard error: a batch converting files side
// by side shows each file's messages with its result, in the order of the files.
class QuarnTool_HeldMessages
{
public:
  QuarnTool_HeldMessages();
  ~QuarnTool_HeldMessages();
  QuarnTool_HeldMessages(const QuarnTool_HeldMessages&) = delete;
  QuarnTool_HeldMessages& operator=(const QuarnTool_HeldMessages&) = delete;

  void Add(const std::string& text);
  // What was held, as standard error would have shown it; empties it.
  std::string Take();

private:
  QuarnTool_HeldMessages* myOuter;
  std::mutex myMutex;
  std::string myText;
};

// "quarn: LINE" on standard error, or into the messages this thread holds back.
void QuarnTool_Message(const std::string& line);

class QuarnTool_Session
{
public:
  // Loads the plug-ins of the --plugin-dir directories, then of QUARN_PLUGIN_PATH, then of the
  // program's own directory; a library name found in an earlier directory shadows later ones.
  explicit QuarnTool_Session(const QuarnTool_Settings& settings);
  const QuarnTool_Settings& Settings() const { return mySettings; }
  ~QuarnTool_Session();
  QuarnTool_Session(const QuarnTool_Session&) = delete;
  QuarnTool_Session& operator=(const QuarnTool_Session&) = delete;

  // Reads the stream and, if asked, transfers it into a model. Never raises for a refused file: the
  // outcome says why. Several threads may read at once when each holds its messages back.
  QuarnTool_Outcome Read(const QuarnTool_Stream& stream, bool transfer);

  const std::vector<std::string>& SearchedDirectories() const { return myDirectories; }
  const Base_PluginRegistry& Plugins() const { return myRegistry; }

private:
  std::string NoReaderMessage(const QuarnTool_Stream& stream) const;

  QuarnTool_Settings mySettings;
  std::vector<std::string> myDirectories;
  Base_PluginRegistry myRegistry;
  std::shared_ptr<QuarnTool_LogSink> myLog;
  int myPreviousLevel;
};

} // namespace quarn::tool
