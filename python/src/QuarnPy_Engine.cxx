/*
 * Serves the Python package's calls to read, summarise, write and convert PRC models, through one
 * tool session shared by the whole process. A read opens the file into labelled streams, pushes
 * the caller's settings into every plug-in, reads a stream under a memory budget and pairs its
 * model with its figures. A write settles the format and options, checks the destination and then
 * hands the models to an exporter. The entry points that use the session or a file take one lock,
 * and the helpers rely on it being held. Recognised failures leave as QuarnPy_Error, whose kind
 * tells the Python side what to raise.
 */
#include <QuarnPy_Engine.hxx>

#include <QuarnTool_Budget.hxx>
#include <QuarnTool_Export.hxx>
#include <QuarnTool_Html.hxx>
#include <QuarnTool_Json.hxx>
#include <QuarnTool_Module.hxx>
#include <QuarnTool_Pdf.hxx>
#include <QuarnTool_Report.hxx>
#include <QuarnTool_Step.hxx>

#include <Base_ConverterExportedFactory.hxx>
#include <Base_Memory.hxx>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarn::python {

using namespace quarn::tool;
namespace fs = std::filesystem;

namespace {

// The mutex is not recursive, so an entry point that holds it must not call another that takes it.
// That is why QuarnPy_Convert goes through WriteUnlocked rather than QuarnPy_Write.
std::mutex& EngineLock()
{
  static std::mutex lock;
  return lock;
}

// Consulted once, when Session() builds its static object. Changing the list after that has no
// effect on the session already made. Access it with EngineLock held.
std::vector<std::string>& PluginDirectories()
{
  static std::vector<std::string> directories;
  return directories;
}

// Made on first use and kept to the end of the process: the models read through it run its plug-ins'
// code until they are gone, and Python may keep one to its very end. Quiet: the session shows the
// host's errors on standard error as the tool does, and no warnings.
QuarnTool_Session& Session()
{
  // The lambda runs inside the static's initialisation, so the settings are fixed by the first
  // call that gets here. If construction throws, the static stays unbuilt and the next call tries
  // again.
  static QuarnTool_Session session([] {
    QuarnTool_Settings settings;
    settings.plugin_dirs = PluginDirectories();
    settings.quiet = true;
    return settings;
  }());
  return session;
}

// For failures that are not the system's: system_error stays 0 and file_name stays empty.
QuarnPy_Error Failure(QuarnPy_ErrorKind kind, const std::string& message, const std::string& source)
{
  QuarnPy_Error error(kind, message);
  error.source = source;
  return error;
}

// `code` is passed in rather than read from errno here, because building the message may already
// have changed errno. A code of 0 means that the cause is known by its sentence alone.
QuarnPy_Error SystemFailure(const std::string& message, int code, const std::string& file)
{
  QuarnPy_Error error(QuarnPy_ErrorKind::FileSystem, message);
  error.source = file;
  error.system_error = code;
  error.file_name = file;
  return error;
}

// `text` with every `from` replaced by `to` (a private temporary file by the name the caller gave).
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
  // An empty `from` matches at every position, so without this test the loop below would insert
  // `to` without end.
  if (from.empty() || from == to) {
    return text;
  }
  // The search resumes after the inserted text, so a `to` that contains `from` is not replaced
  // again: "a" to "ba" turns "a" into "ba" and stops.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string BaseName(const std::string& path)
{
  // "in/part.prc" gives "part.prc", a name without a slash comes back whole, and a path ending in
  // a slash gives an empty string.
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The checks QuarnTool_Input makes first, with their sentences, keeping the system's error code.
void CheckReadable(const std::string& path, const std::string& shown)
{
  // Opening the file tests the permission itself. O_CLOEXEC keeps the descriptor from leaking into
  // a program that another thread may start meanwhile.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Saved before the strings are built, since their allocations may overwrite errno.
    const int code = errno;
    throw SystemFailure("cannot open " + shown + ": " + std::strerror(code), code, shown);
  }
  struct stat status {
  };
  // Opening a directory read-only succeeds, so it has to be told apart here. If fstat fails, the
  // file counts as not a directory and the tool's own input has the last word.
  const bool directory = ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
  ::close(fd);
  if (directory) {
    throw SystemFailure("cannot read " + shown + ": it is a directory", EISDIR, shown);
  }
}

// The cases of a file that cannot be made, told before anything is written, with the sentence of the
// tool's output file ("cannot write out.glb: Permission denied").
void CheckWritable(const std::string& path)
{
  const fs::path file(path);
  std::error_code error;
  // The error_code overload returns false for a path that does not exist yet, the usual case for
  // an output, where the other overload could throw.
  if (fs::is_directory(file, error)) {
    throw SystemFailure("cannot write " + path + ": " + std::strerror(EISDIR), EISDIR, path);
  }
  // "out.glb" has no parent part, so the current directory is checked; "/data/out.glb" checks
  // "/data".
  const fs::path parent = file.has_parent_path() ? file.parent_path() : fs::path(".");
  struct stat status {
  };
  if (::stat(parent.c_str(), &status) != 0) {
    const int code = errno;
    throw SystemFailure("cannot write " + path + ": " + std::strerror(code), code, path);
  }
  // Catches a path such as "notes.txt/out.glb", where the parent exists but is a plain file. No
  // system call failed here, so the code is supplied by hand.
  if (!S_ISDIR(status.st_mode)) {
    throw SystemFailure("cannot write " + path + ": " + std::strerror(ENOTDIR), ENOTDIR, path);
  }
  // access() judges by the real user and group ids, not the effective ones. It is the directory
  // that is tested, not an output file that already exists in it.
  if (::access(parent.c_str(), W_OK) != 0) {
    const int code = errno;
    throw SystemFailure("cannot write " + path + ": " + std::strerror(code), code, path);
  }
}

struct Opened {
  // Owned beside the streams so that the input lives as long as they are being read. It also makes
  // the struct movable but not copyable.
  std::unique_ptr<QuarnTool_Input> input;
  std::vector<QuarnTool_Stream> streams; // labelled by the name the caller gave
  bool pdf = false;
};

// The tool reads standard input for "-" and writes standard output: here it is a file of that name.
std::string FileOf(const std::string& path)
{
  return path == "-" ? "./-" : path;
}

// Turns a path into streams labelled with `shown`. With `stream` 0 all of them are kept; otherwise
// the result holds exactly the one asked for, which the callers rely on when they test the count.
Opened Open(const std::string& path, const std::string& shown, std::size_t stream)
{
  const std::string file = FileOf(path);
  // Must come before the input is made: every tool error below becomes a Format failure, while a
  // missing or unreadable file should be a FileSystem one with its errno.
  CheckReadable(file, shown);
  Opened opened;
  try {
    opened.input = std::make_unique<QuarnTool_Input>(file);
  } catch (const QuarnTool_Error& error) {
    // The tool knows the file by the path it was given, so its sentence is rewritten to the
    // caller's name.
    throw Failure(QuarnPy_ErrorKind::Format, Replaced(error.what(), file, shown), shown);
  }
  opened.pdf = opened.input->IsPdf();
  opened.streams = opened.input->Streams();
  // For a PDF the path at the front of the label is cut off and `shown` put in its place: with the
  // file "/tmp/t1", 7 characters, "/tmp/t1, PRC stream 2 (...)" becomes "a.pdf, PRC stream 2
  // (...)". The std::min keeps substr from throwing if a label is shorter than the path.
  for (QuarnTool_Stream& s : opened.streams) {
    // A PDF's streams are labelled "FILE, PRC stream N (...)".
    s.label = opened.pdf ? shown + s.label.substr(std::min(file.size(), s.label.size())) : shown;
  }
  if (stream > 0) {
    if (stream > opened.streams.size()) {
      const std::string count = std::to_string(opened.streams.size());
      throw Failure(QuarnPy_ErrorKind::Usage,
                    "stream=" + std::to_string(stream) + " names no stream: " + shown + " has " + count +
                        (opened.streams.size() == 1 ? " PRC stream" : " PRC streams") + " (1 to " + count + ")",
                    shown);
    }
    // `stream` counts from 1, so 3 takes index 2. The chosen stream is moved into a new vector
    // before the old one is replaced, as it lives inside the old one.
    std::vector<QuarnTool_Stream> kept{std::move(opened.streams[stream - 1])};
    opened.streams = std::move(kept);
  }
  return opened;
}

// The caller's budget, or the tool's default one.
std::uint64_t MaxMemory(const QuarnPy_ReadOptions& options)
{
  return options.max_memory != 0 ? options.max_memory : Base_MemoryBudget::DefaultLimit();
}

// Every setting a read depends on is set before each read, so that none is left from the one before.
void ApplySettings(const QuarnPy_ReadOptions& options)
{
  // The two flags together encode the geometry choice: "auto" gives true and false, "exact" gives
  // true and true, "tessellation" gives false and false. Any other string behaves as "auto", since
  // it is not checked here.
  const char* const exact = options.geometry != "tessellation" ? "true" : "false";
  const char* const prefer = options.geometry == "exact" ? "true" : "false";
  // Settings belong to each plug-in's factory and last from one read to the next, so every factory
  // gets the full set. This loop is also where a read first builds the session. Without plug-ins
  // it does nothing, and ReadStream reports the failed read.
  for (const auto& plugin : Session().Plugins().Plugins()) {
    Base_ConverterExportedFactory& factory = plugin->Factory();
    factory.SetReaderSetting("read_exact_geometry", exact);
    factory.SetReaderSetting("prefer_exact_geometry", prefer);
    factory.SetReaderSetting("read_compressed_tessellations", options.refuse_compressed ? "false" : "true");
    factory.SetReaderSetting("read_hidden_elements", options.skip_hidden ? "false" : "true");
    // The Python layer keeps the count within the pool's bound, which the reader checks again.
    if (!factory.SetReaderSetting("threads", Base_UTF16String(std::to_string(options.threads).c_str()))) {
      // Thrown before any stream is read. Settings already changed on this factory or earlier ones
      // stay changed, which does no harm because the next read sets them all again.
      throw Failure(QuarnPy_ErrorKind::Usage, "threads: the reader refused " + std::to_string(options.threads), "");
    }
    // The same limit that ReadStream puts in its budget scope, so the reader and the code around
    // it work to one figure.
    factory.SetReaderSetting("max_memory", Base_UTF16String(std::to_string(MaxMemory(options)).c_str()));
  }
}

// A read as the tool makes it: the outcome, and its figures when it succeeded. A model that cannot be
// walked within the limits is a refusal too.
struct StreamRead {
  QuarnTool_Outcome outcome;
  // Set whenever ReadStream returns with outcome.ok true, because each failure of the figures
  // clears ok. Document() dereferences it on that promise.
  std::optional<QuarnTool_Figures> figures;
  QuarnPy_ErrorKind kind = QuarnPy_ErrorKind::Format; // of a refusal
};

// Returns a refusal in the outcome instead of throwing it, so that each caller can decide:
// QuarnPy_Read raises it, QuarnPy_Info prints it and QuarnPy_Convert may skip the stream.
StreamRead ReadStream(const QuarnTool_Stream& stream, const QuarnPy_ReadOptions& options)
{
  StreamRead read;
  // As the tool's run does, the budget holds for the figures (which feed the meshes) as for the read.
  const Base_MemoryBudget::Scope budget(MaxMemory(options));
  try {
    read.outcome = Session().Read(stream, true);
  } catch (const Base_MemoryBudgetExceeded& error) {
    // Where the budget runs out depends on what the process holds; past the reader, the tool's run
    // ends with this sentence.
    read.outcome = QuarnTool_Outcome();
    // The session returned no outcome, so one is filled in by hand. Refusal() names the error's
    // source from this label.
    read.outcome.label = stream.label;
    read.outcome.error = QuarnTool_BudgetSentence(error.what());
    read.kind = QuarnPy_ErrorKind::Budget;
    return read;
  }
  if (!read.outcome.ok) {
    // The order decides: an unsupported feature comes first, then the budget, which is recognised
    // by its wording in the message, so that text must keep matching the reader's. With no plug-in
    // loaded the fault lies in the installation, not the file, hence Error; whatever is left
    // counts as Format.
    read.kind = read.outcome.unsupported ? QuarnPy_ErrorKind::Unsupported
                : read.outcome.error.find("memory budget exceeded: ") != std::string::npos ? QuarnPy_ErrorKind::Budget
                : Session().Plugins().Plugins().empty()                                    ? QuarnPy_ErrorKind::Error
                                                                                           : QuarnPy_ErrorKind::Format;
    return read;
  }
  QuarnTool_Limits limits;
  limits.max_placements = options.max_placements;
  try {
    read.figures = QuarnTool_Figures::Of(read.outcome.model, limits);
  } catch (const QuarnTool_Error& error) {
    // The one failure of the figures: more placements than the limits allow.
    read.outcome.ok = false;
    read.outcome.error = error.what();
    read.kind = QuarnPy_ErrorKind::Budget;
  } catch (const Base_MemoryBudgetExceeded& error) {
    read.outcome.ok = false;
    read.outcome.error = error.what();
    read.kind = QuarnPy_ErrorKind::Budget;
  } catch (const std::bad_alloc&) {
    // std::bad_alloc derives from std::exception, so without this handler the next one would turn
    // plain memory exhaustion into a refusal of the file.
    throw;
  } catch (const std::exception& error) {
    // The kind keeps its initial value, Format, since the read itself succeeded and did not change
    // it.
    read.outcome.ok = false;
    read.outcome.error = error.what();
  }
  return read;
}

// The message is passed separately because QuarnPy_Convert puts "nothing written to ..." before
// the outcome's own sentence.
QuarnPy_Error Refusal(const StreamRead& read, const std::string& message)
{
  QuarnPy_Error error = Failure(read.kind, message, read.outcome.label);
  if (read.kind == QuarnPy_ErrorKind::Unsupported) {
    error.file_variant = read.outcome.unsupported_variant;
    error.supported_variant = read.outcome.supported_variant;
  }
  return error;
}

std::string Label(const std::string& path, const QuarnPy_ReadOptions& options)
{
  return options.label.empty() ? path : options.label;
}

// A PDF's streams share one file name, so page and annotation tell them apart, as in "page 2,
// annotation 1". A bare PRC file is named by its last path part.
std::string StreamName(const Opened& opened, const QuarnTool_Stream& stream, const std::string& shown)
{
  return opened.pdf ? "page " + std::to_string(stream.page) + ", annotation " + std::to_string(stream.annotation)
                    : BaseName(shown);
}

// Call it only for a read whose outcome is ok, as the figures are dereferenced untested. The model
// and figures are moved out of `read`, and callers then share the document as const.
QuarnPy_DocumentPtr Document(const Opened& opened, const QuarnTool_Stream& stream, StreamRead&& read,
                             const std::string& shown)
{
  auto document = std::make_shared<QuarnPy_Document>();
  document->label = stream.label;
  document->name = StreamName(opened, stream, shown);
  document->outcome = std::move(read.outcome);
  document->figures = std::move(*read.figures);
  return document;
}

// The comparison is exact, so "STP" in capitals is not recognised here.
bool IsStepName(const std::string& name)
{
  return name == "step" || name == "stp";
}

// The caller must hold EngineLock. Format, unit, axes and the presence of a model are all settled
// before the destination is checked, and the destination before anything is written, so a wrong
// argument is reported ahead of a file problem.
QuarnPy_Figures WriteUnlocked(const std::vector<QuarnPy_DocumentPtr>& documents, const std::string& given,
                              const QuarnPy_WriteOptions& options)
{
  const std::string path = FileOf(given);
  bool step = false;
  QuarnTool_Format format = QuarnTool_Format::Glb;
  // A named format wins over the extension: "stl" with the path "out.glb" writes STL.
  if (options.format) {
    step = IsStepName(*options.format);
    const std::optional<QuarnTool_Format> named = QuarnTool_FormatOfName(*options.format);
    if (!step && !named) {
      throw Failure(QuarnPy_ErrorKind::Usage, "format takes glb, gltf, stl, obj, html or step, not " + *options.format,
                    path);
    }
    // For STEP there may be no QuarnTool_Format, and `format` then keeps Glb as a filler; the
    // branches below test `step` before they use it.
    format = named.value_or(format);
  } else if (QuarnTool_IsStepPath(path)) {
    step = true;
  } else if (const std::optional<QuarnTool_Format> ofPath = QuarnTool_FormatOfPath(path)) {
    format = *ofPath;
  } else {
    throw Failure(QuarnPy_ErrorKind::Usage,
                  "cannot write " + path +
                      ": the output's extension must be .glb, .gltf, .stl, .obj, .html or .step (or name the "
                      "format with format=)",
                  path);
  }
  QuarnTool_ExportOptions exportOptions;
  // Without a unit or an up axis the exporter's own defaults stand. A unit name that is not known
  // comes back empty and is refused.
  if (options.unit) {
    exportOptions.unit = QuarnTool_UnitOfName(*options.unit);
    if (!exportOptions.unit) {
      throw Failure(QuarnPy_ErrorKind::Usage, "unit takes mm, cm, m, in or ft, not " + *options.unit, path);
    }
  }
  if (options.up) {
    if (*options.up != "y" && *options.up != "z") {
      throw Failure(QuarnPy_ErrorKind::Usage, "up takes z or y, not " + *options.up, path);
    }
    exportOptions.y_up = *options.up == "y";
  }
  exportOptions.normals = options.normals;
  // Refused rather than ignored, so that nobody believes the option took effect. Even `up` set to
  // "z" is refused, since what counts is that it was given.
  if (step && (options.unit || options.up || !options.normals)) {
    throw Failure(QuarnPy_ErrorKind::Usage,
                  "STEP is written in the model's own unit and axes, without normals: unit, up and normals do not "
                  "apply",
                  path);
  }
  if (!step && format == QuarnTool_Format::Html && !QuarnTool_HasHtmlViewer()) {
    throw Failure(QuarnPy_ErrorKind::Error,
                  "this quarn was built without the HTML viewer (run scripts/setup, then build again)", path);
  }
  // Must precede the title below, which takes the first document.
  if (documents.empty()) {
    throw Failure(QuarnPy_ErrorKind::Error, "nothing written to " + path + ": no model", path);
  }
  // A label "in/a.prc" gives the title "a.prc". QuarnPy_Convert sets a title beforehand, so that a
  // PDF page carries the file's name and not one stream's label.
  exportOptions.title = options.title ? *options.title : BaseName(documents.front()->label);
  // Gives the common failures their errno. The state of the disk can still change afterwards, so
  // the writer's own failure is handled below as well.
  CheckWritable(path);

  std::vector<QuarnTool_NamedModel> models;
  for (const QuarnPy_DocumentPtr& document : documents) {
    models.push_back({document->name, document->outcome.model});
  }
  QuarnPy_Figures written;
  try {
    if (step) {
      const QuarnTool_StepFigures figures = QuarnTool_WriteStep(models, path);
      // The total comes from the documents' own figures, not from the STEP writer: two models of
      // 100 and 250 triangles report 350.
      std::size_t triangles = 0;
      for (const QuarnPy_DocumentPtr& document : documents) {
        triangles += document->figures.triangles;
      }
      written = {{"parts", figures.parts},
                 {"exact_parts", figures.exact_parts},
                 {"faceted_parts", figures.faceted_parts},
                 {"instances", figures.instances},
                 {"faces", figures.faces},
                 {"triangles", triangles}};
    } else {
      const QuarnTool_ExportFigures figures = QuarnTool_Export(models, path, format, exportOptions);
      written = {{"nodes", figures.nodes},
                 {"meshes", figures.meshes},
                 {"materials", figures.materials},
                 {"triangles", figures.triangles}};
    }
  } catch (const QuarnTool_Error& error) {
    const std::string message = error.what();
    // rfind with position 0 is a "starts with" test. A sentence such as "cannot write out.glb:
    // ..." is a FileSystem failure, with code 0 because the tool passes on text and no errno; any
    // other sentence is an Error.
    if (message.rfind("cannot write " + path + ":", 0) == 0) {
      throw SystemFailure(message, 0, path);
    }
    throw Failure(QuarnPy_ErrorKind::Error, message, path);
  }
  return written;
}

} // namespace

// Builds no session: the directories are stored until the first call that needs one, while the
// module directory goes to the tool at once.
void QuarnPy_Configure(const std::vector<std::string>& pluginDirectories, const std::string& moduleDirectory)
{
  const std::lock_guard<std::mutex> lock(EngineLock());
  PluginDirectories() = pluginDirectories;
  QuarnTool_SetModuleDirectory(moduleDirectory);
}

std::vector<std::string> QuarnPy_Plugins()
{
  const std::lock_guard<std::mutex> lock(EngineLock());
  std::vector<std::string> paths;
  for (const auto& plugin : Session().Plugins().Plugins()) {
    paths.push_back(plugin->Path());
  }
  return paths;
}

// The stream is settled before the settings are applied, so a call that has to choose among
// several streams fails without loading any plug-in.
QuarnPy_DocumentPtr QuarnPy_Read(const std::string& path, const QuarnPy_ReadOptions& options)
{
  const std::lock_guard<std::mutex> lock(EngineLock());
  const std::string shown = Label(path, options);
  const Opened opened = Open(path, shown, options.stream);
  // When `options.stream` is set, Open has already cut the list to one, so more than one means
  // that the caller did not choose.
  if (opened.streams.size() > 1) {
    const std::string count = std::to_string(opened.streams.size());
    throw Failure(QuarnPy_ErrorKind::Usage,
                  shown + " holds " + count + " PRC streams: choose one with stream= (1 to " + count +
                      "; quarn.streams lists them)",
                  shown);
  }
  ApplySettings(options);
  StreamRead read = ReadStream(opened.streams.front(), options);
  if (!read.outcome.ok) {
    throw Refusal(read, read.outcome.error);
  }
  return Document(opened, opened.streams.front(), std::move(read), shown);
}

std::string QuarnPy_Info(const std::string& path, const QuarnPy_ReadOptions& options)
{
  const std::lock_guard<std::mutex> lock(EngineLock());
  const std::string shown = Label(path, options);
  std::ostringstream text;
  QuarnTool_JsonWriter json(text);
  Opened opened;
  try {
    opened = Open(path, shown, options.stream);
  } catch (const QuarnPy_Error& error) {
    if (error.Kind() == QuarnPy_ErrorKind::Usage) {
      throw;
    }
    // A file that fails to open gives a single object even if it is a PDF, because nothing has
    // been written yet and its kind is not known at this point.
    json.BeginObject().Key("ok").Bool(false).Key("error").String(error.what()).EndObject();
    return text.str();
  }
  ApplySettings(options);
  // The array depends on the file being a PDF, not on the count: a PDF with one chosen stream
  // still gives an array of one.
  if (opened.pdf) {
    json.BeginArray();
  }
  for (const QuarnTool_Stream& stream : opened.streams) {
    // A refused stream is written with null figures and the loop goes on to the next. Each read is
    // let go at the end of its turn, unlike in QuarnPy_Convert, which keeps them all until the
    // write.
    const StreamRead read = ReadStream(stream, options);
    QuarnTool_WriteSummaryJson(json, read.outcome, read.figures ? &*read.figures : nullptr);
  }
  if (opened.pdf) {
    json.EndArray();
  }
  return text.str();
}

// Opens the file and lists what it holds without reading a model, so it neither applies settings
// nor builds the session.
std::vector<QuarnPy_StreamInfo> QuarnPy_Streams(const std::string& path, const std::string& label)
{
  const std::lock_guard<std::mutex> lock(EngineLock());
  const std::string shown = label.empty() ? path : label;
  const Opened opened = Open(path, shown, 0);
  if (!opened.pdf) {
    throw Failure(QuarnPy_ErrorKind::Format, shown + " is not a PDF: it is read as a PRC stream of its own", shown);
  }
  std::vector<QuarnPy_StreamInfo> streams;
  for (std::size_t i = 0; i < opened.streams.size(); ++i) {
    const QuarnTool_Stream& s = opened.streams[i];
    // `i + 1` is the number that Open turns back into an index, so a listed number can be passed
    // straight to `stream`.
    streams.push_back({i + 1, s.page, s.annotation, s.object, s.bytes});
  }
  return streams;
}

// Takes no EngineLock, unlike the other entry points: it formats the outcome and figures that the
// document already carries.
std::string QuarnPy_SummaryJson(const QuarnPy_Document& document)
{
  std::ostringstream text;
  QuarnTool_JsonWriter json(text);
  QuarnTool_WriteSummaryJson(json, document.outcome, &document.figures);
  return text.str();
}

QuarnPy_Figures QuarnPy_Write(const std::vector<QuarnPy_DocumentPtr>& documents, const std::string& path,
                              const QuarnPy_WriteOptions& options)
{
  const std::lock_guard<std::mutex> lock(EngineLock());
  return WriteUnlocked(documents, path, options);
}

// Reads every selected stream first and writes once at the end, so a refusal in strict mode leaves
// the destination untouched. All the models are held together until then, and those already read
// count against the budget of the next.
QuarnPy_Figures QuarnPy_Convert(const std::string& source, const std::string& destination,
                                const QuarnPy_ReadOptions& readOptions, const QuarnPy_WriteOptions& writeOptions,
                                bool strict)
{
  const std::lock_guard<std::mutex> lock(EngineLock());
  const std::string shown = Label(source, readOptions);
  const Opened opened = Open(source, shown, readOptions.stream);
  ApplySettings(readOptions);
  std::vector<QuarnPy_DocumentPtr> documents;
  std::size_t skipped = 0;
  for (const QuarnTool_Stream& stream : opened.streams) {
    StreamRead read = ReadStream(stream, readOptions);
    if (!read.outcome.ok) {
      // Skipping needs a PDF with several selected streams and no `strict`. With three streams of
      // which one is refused, two are written and streams_skipped is 1; a lone stream has nothing
      // to fall back on, so its own refusal is raised.
      if (strict || !opened.pdf || opened.streams.size() == 1) {
        throw Refusal(read, "nothing written to " + destination + ": " + read.outcome.error);
      }
      ++skipped;
      continue;
    }
    documents.push_back(Document(opened, stream, std::move(read), shown));
  }
  // Reached when every stream was skipped. The kind is Format whatever the separate refusals were.
  if (documents.empty()) {
    throw Failure(QuarnPy_ErrorKind::Format, "nothing written to " + destination + ": no PRC stream could be read",
                  shown);
  }
  QuarnPy_WriteOptions options = writeOptions;
  if (!options.title) {
    // Set here because WriteUnlocked would otherwise take the first document's label, which for a
    // PDF includes the stream.
    options.title = BaseName(shown);
  }
  QuarnPy_Figures written = WriteUnlocked(documents, destination, options);
  // Added after the writer's own figures, and present even when it is 0.
  written.emplace_back("streams_skipped", skipped);
  return written;
}

} // namespace quarn::python
