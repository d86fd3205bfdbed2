#include <QuarnTool_Session.hxx>

#include <QuarnTool_Budget.hxx>
#include <QuarnTool_InputBytes.hxx>
#include <QuarnTool_Pdf.hxx>

#include <Base_ConverterExportedFactory.hxx>
#include <Base_Exception.hxx>
#include <Base_Memory.hxx>
#include <Base_Progress.hxx>
#include <Base_Reader.hxx>
#include <Base_ReaderParameters.hxx>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace quarn::tool {

namespace fs = std::filesystem;

namespace {

// What the log knows of the read a thread is doing: how its messages name the stream, its last error,
// and the records held while it reads.
struct ReadLog {
  std::string path;
  std::string label;
  std::string last;
  std::vector<std::pair<std::string, bool>> held; // text, warning
  bool holding = true;
};

// The read running on this thread, and the messages this thread holds back (see
// QuarnTool_HeldMessages); null for none. Records logged on a thread that runs no read of its own (a
// worker of the task pool) go to the read begun last, when reads go one at a time.
thread_local ReadLog* currentRead = nullptr;
thread_local QuarnTool_HeldMessages* currentHeld = nullptr;

std::mutex& OutputMutex()
{
  static std::mutex mutex;
  return mutex;
}

} // namespace

QuarnTool_HeldMessages::QuarnTool_HeldMessages() : myOuter(currentHeld)
{
  currentHeld = this;
}

QuarnTool_HeldMessages::~QuarnTool_HeldMessages()
{
  currentHeld = myOuter;
}

void QuarnTool_HeldMessages::Add(const std::string& text)
{
  const std::lock_guard<std::mutex> lock(myMutex);
  myText += text;
}

std::string QuarnTool_HeldMessages::Take()
{
  const std::lock_guard<std::mutex> lock(myMutex);
  return std::move(myText);
}

void QuarnTool_Message(const std::string& line)
{
  const std::string text = "quarn: " + line + "\n";
  if (currentHeld) {
    currentHeld->Add(text);
    return;
  }
  const std::lock_guard<std::mutex> lock(OutputMutex());
  std::fputs(text.c_str(), stderr);
}

// Shows the host's warning and error records (level 3 and above; with --verbose, info records too) on
// standard error, naming a PDF's stream by its label rather than by its temporary file, and keeps the
// last error for the outcome of the read. A record of a thread that holds its messages back goes to
// them instead.
class QuarnTool_LogSink : public Base_LoggerSink
{
public:
  void Write(const Base_LogRecord& record) override
  {
    if (record.level < (myVerbose ? 2 : 3)) {
      return;
    }
    std::string text = record.message.ToUTF8();
    const std::lock_guard<std::mutex> lock(myMutex);
    ReadLog* const read = currentRead ? currentRead : myShared;
    if (read && !read->path.empty() && read->path != read->label) {
      for (std::size_t at = text.find(read->path); at != std::string::npos;
           at = text.find(read->path, at + read->label.size())) {
        text.replace(at, read->path.size(), read->label);
      }
    }
    const bool warning = record.level == 3;
    if (read && read->holding) {
      // Held until the reading ends: when the reader says why it refused the file, that sentence is
      // the one line shown.
      read->held.emplace_back(text, warning);
    } else {
      Emit(text, warning);
    }
    if (record.level >= 4 && read) {
      read->last = std::move(text);
    }
  }

  QuarnTool_LogSink(bool clearLine, bool verbose) : myClearLine(clearLine), myVerbose(verbose) {}

  // Records of this thread belong to `read` until End; so do those of threads without a read of
  // their own, when `shared`.
  void Begin(ReadLog& read, bool shared)
  {
    const std::lock_guard<std::mutex> lock(myMutex);
    currentRead = &read;
    if (shared) {
      myShared = &read;
    }
  }

  // Ends the reading of `read` (its transfer may follow): shows the records held since Begin, or
  // drops them when the refusal is told otherwise. Later records are shown as they come.
  void EndReading(ReadLog& read, bool show)
  {
    const std::lock_guard<std::mutex> lock(myMutex);
    if (show) {
      for (const auto& [text, warning] : read.held) {
        Emit(text, warning);
      }
    }
    read.held.clear();
    read.holding = false;
  }

  void End(ReadLog& read)
  {
    const std::lock_guard<std::mutex> lock(myMutex);
    currentRead = nullptr;
    if (myShared == &read) {
      myShared = nullptr;
    }
  }

  std::string Last(const ReadLog& read) const
  {
    const std::lock_guard<std::mutex> lock(myMutex);
    return read.last;
  }

private:
  const bool myClearLine;
  const bool myVerbose;
  mutable std::mutex myMutex;
  ReadLog* myShared = nullptr;

  // To the messages this thread holds back, else to standard error; on a terminal, the line first
  // clears what the progress bar drew.
  void Emit(const std::string& text, bool warning) const
  {
    const std::string line = std::string("quarn: ") + (warning ? "warning: " : "") + text + "\n";
    if (currentHeld) {
      currentHeld->Add(line);
      return;
    }
    const std::lock_guard<std::mutex> output(OutputMutex());
    std::fprintf(stderr, "%s%s", myClearLine ? "\r\033[K" : "", line.c_str());
  }
};

// A bar on standard error that follows a progress status, drawn again only when the whole percentage
// changes. The status's 0 to 100 maps onto `from` to `to` of the whole job.
class QuarnTool_ProgressBar
{
public:
  QuarnTool_ProgressBar(Base_ProgressStatus& status, const char* phase, double from, double to)
      : myStatus(status), myPhase(phase), myFrom(from), myTo(to)
  {
    // The callback holds `this`, so the bar cannot be copied, and the status has to outlive it.
    myId = myStatus.Register([this](double value) { Draw(value); });
  }
  ~QuarnTool_ProgressBar()
  {
    // Unregistered first, so that no further change draws the bar again after its line is cleared.
    myStatus.Unregister(myId);
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
  }
  QuarnTool_ProgressBar(const QuarnTool_ProgressBar&) = delete;
  QuarnTool_ProgressBar& operator=(const QuarnTool_ProgressBar&) = delete;

private:
  void Draw(double value)
  {
    // From 60 to 100, a status of 50 gives 60 + 40 * 0.5 = 80 percent, drawn as 80 * 40 / 100 = 32
    // marks.
    const double whole = myFrom + (myTo - myFrom) * std::clamp(value, 0.0, 100.0) / 100.0;
    const int percent = static_cast<int>(whole);
    if (percent == myShown) {
      return;
    }
    myShown = percent;
    constexpr int Width = 40;
    const int filled = percent * Width / 100;
    char bar[Width + 1];
    for (int i = 0; i < Width; ++i) {
      bar[i] = i < filled ? '#' : '.';
    }
    bar[Width] = '\0';
    std::fprintf(stderr, "\r%-10s [%s] %3d%%", myPhase, bar, percent);
    std::fflush(stderr);
  }

  Base_ProgressStatus& myStatus;
  const char* myPhase;
  double myFrom;
  double myTo;
  Base_ProgressStatus::ObserverId myId = 0;
  // No percentage equals -1, so the first call draws even at 0.
  int myShown = -1;
};

namespace {

// Follows Linux's link to the running executable. The result is empty when the link cannot be
// read, and the session then adds no directory of the program's own.
std::string ProgramDirectory()
{
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.parent_path().string();
}

// A directory only this user can enter, for the streams taken out of a PDF.
fs::path MakePrivateDirectory()
{
  const char* base = std::getenv("TMPDIR");
  // An unset and an empty TMPDIR both mean /tmp. mkdtemp replaces the six X in place, so the
  // string becomes the name of the new directory, made with mode 0700.
  std::string pattern = (fs::path(base && *base ? base : "/tmp") / "quarn-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    throw QuarnTool_Error(std::string("cannot make a temporary directory: ") + std::strerror(errno));
  }
  return pattern;
}

} // namespace

QuarnTool_Input::QuarnTool_Input(const std::string& given) : myBytes(std::make_unique<QuarnTool_InputBytes>(given))
{
  const std::string& path = myBytes->Path();
  const std::string& shown = myBytes->Shown();
  myIsPdf = QuarnTool_IsPdf(path);
  if (!myIsPdf) {
    QuarnTool_Stream stream;
    stream.label = shown;
    stream.path = path;
    myStreams.push_back(stream);
    return;
  }
  std::vector<QuarnTool_PdfStream> streams;
  myTemporary = MakePrivateDirectory();
  try {
    streams = QuarnTool_PrcStreamsOfPdf(path, myTemporary.string());
  } catch (const QuarnTool_Error& error) {
    // A constructor that throws runs no destructor: the directory goes here.
    std::error_code ignored;
    fs::remove_all(myTemporary, ignored);
    std::string text = error.what();
    if (shown != path && text.compare(0, path.size(), path) == 0) {
      text.replace(0, path.size(), shown);
    }
    throw QuarnTool_Error(text);
  }
  for (std::size_t i = 0; i < streams.size(); ++i) {
    QuarnTool_Stream stream;
    stream.label = shown + ", PRC stream " + std::to_string(i + 1) + " (page " + std::to_string(streams[i].page) +
                   ", object " + streams[i].object + ")";
    stream.path = streams[i].path;
    stream.page = streams[i].page;
    stream.annotation = streams[i].annotation;
    stream.annotation_name = streams[i].annotation_name;
    stream.object = streams[i].object;
    stream.bytes = streams[i].bytes;
    myStreams.push_back(std::move(stream));
  }
}

void QuarnTool_Input::SelectStream(std::size_t number)
{
  if (number == 0 || number > myStreams.size()) {
    const std::string count = std::to_string(myStreams.size());
    throw QuarnTool_Error("--stream " + std::to_string(number) + " names no stream: the input has " + count +
                          (myStreams.size() == 1 ? " PRC stream" : " PRC streams") + " (1 to " + count + ")");
  }
  QuarnTool_Stream kept = std::move(myStreams[number - 1]);
  myStreams.clear();
  myStreams.push_back(std::move(kept));
}

// Streams from a PDF or from standard input have their files in this directory, so their paths are
// of no use afterwards. The error code overload is used so that a failed removal does not throw
// from the destructor.
QuarnTool_Input::~QuarnTool_Input()
{
  if (!myTemporary.empty()) {
    std::error_code ignored;
    fs::remove_all(myTemporary, ignored);
  }
}

QuarnTool_Session::QuarnTool_Session(const QuarnTool_Settings& settings)
    : mySettings(settings),
      myLog(std::make_shared<QuarnTool_LogSink>(settings.progress, settings.verbose && !settings.quiet))
{
  myDirectories = settings.plugin_dirs;
  if (const char* path = std::getenv("QUARN_PLUGIN_PATH")) {
    for (const std::string& directory : Base_PluginRegistry::SplitSearchPath(path)) {
      myDirectories.push_back(directory);
    }
  }
  const std::string own = ProgramDirectory();
  if (!own.empty()) {
    myDirectories.push_back(own);
#ifdef QUARN_INSTALLED_PLUGIN_DIR
    myDirectories.push_back((fs::path(own) / QUARN_INSTALLED_PLUGIN_DIR).lexically_normal().string());
#endif
  }
  for (const std::string& directory : myDirectories) {
    myRegistry.LoadDirectory(directory);
  }
  // Readers that do not know these settings ignore them.
  const bool exact = settings.geometry != "tessellation";
  // Set once, before any read: reads running side by side then only read the factories' settings.
  for (const auto& plugin : myRegistry.Plugins()) {
    plugin->Factory().SetReaderSetting("read_exact_geometry", exact ? "true" : "false");
    plugin->Factory().SetReaderSetting("prefer_exact_geometry", settings.geometry == "exact" ? "true" : "false");
    // The writers draw lines and points: a part of nothing else (a sketch, a wireframe) is kept.
    plugin->Factory().SetReaderSetting("keep_line_and_point_parts", "true");
    // A plug-in without such a setting reads as it would anyway.
    for (const auto& [name, value] : settings.reader_settings) {
      plugin->Factory().SetReaderSetting(Base_UTF16String(name.c_str()), Base_UTF16String(value.c_str()));
    }
  }
  Base_Logger& logger = Base_Logger::GlobalInstance();
  myPreviousLevel = logger.Level();
  // Warnings are progress-like chatter under --quiet; --verbose adds the details (info).
  logger.SetLevel(settings.quiet ? 4 : settings.verbose ? 2 : 3);
  logger.AddSink(myLog);
}

QuarnTool_Session::~QuarnTool_Session()
{
  Base_Logger& logger = Base_Logger::GlobalInstance();
  logger.RemoveSink(myLog);
  logger.SetLevel(myPreviousLevel);
}

// Tells two cases apart: with no plug-in loaded it names the directories searched, otherwise the
// plug-ins found and the extensions they read.
std::string QuarnTool_Session::NoReaderMessage(const QuarnTool_Stream& stream) const
{
  std::string message = "no reader plug-in recognises " + stream.label;
  if (myRegistry.Plugins().empty()) {
    message += " (no plug-in was found in";
    for (const std::string& directory : myDirectories) {
      message += " " + directory;
    }
    message += "; name a directory with --plugin-dir or QUARN_PLUGIN_PATH)";
    return message;
  }
  message += " (readers:";
  for (const auto& plugin : myRegistry.Plugins()) {
    message += " " + fs::path(plugin->Path()).filename().string();
    if (const auto recognizer = plugin->Factory().CreateRecognizer()) {
      for (const std::string& extension : recognizer->ReadExtensions()) {
        message += " " + extension;
      }
    }
  }
  message += ")";
  return message;
}

namespace {

std::string Describe(const std::exception& error)
{
  if (const auto* variant = dynamic_cast<const BaseError_UnsupportedFileVariant*>(&error)) {
    return "BaseError_UnsupportedFileVariant: the file uses \"" + variant->FileVariant().ToUTF8() +
           "\", the reader supports \"" + variant->SupportedVariant().ToUTF8() + "\"";
  }
  if (dynamic_cast<const Base_MemoryBudgetExceeded*>(&error)) {
    return QuarnTool_BudgetSentence(error.what());
  }
  return error.what();
}

// An error that escaped the reader is where the read ended too.
void AttachFailure(Base_ConformanceReport& report, const std::string& error)
{
  // An error the reader reported itself is kept. Otherwise the first section neither read nor
  // skipped is taken as the place of the failure; QuarnTool_PrintCheck then shows the error there
  // and "not reached" for later unread ones.
  if (!report.error.IsEmpty() || error.empty()) {
    return;
  }
  report.error = Base_UTF16String(error);
  for (Base_SectionConformance& section : report.sections) {
    if (!section.read && !section.skipped) {
      section.error = report.error;
      break;
    }
  }
}

} // namespace

QuarnTool_Outcome QuarnTool_Session::Read(const QuarnTool_Stream& stream, bool transfer)
{
  QuarnTool_Outcome outcome;
  outcome.label = stream.label;
  outcome.stream = stream;
  const std::shared_ptr<Base_Plugin> plugin = myRegistry.FindReaderFor(stream.path.c_str());
  if (!plugin) {
    outcome.error = NoReaderMessage(stream);
    return outcome;
  }
  const std::shared_ptr<Base_Reader> reader = plugin->CreateReader();
  if (!reader) {
    outcome.error = plugin->Path() + " made no reader";
    return outcome;
  }
  const double readShare = std::clamp(static_cast<double>(reader->ReadPhaseWeight()), 0.0, 100.0);
  ReadLog log{stream.path, stream.label, {}};
  const struct LogScope {
    QuarnTool_LogSink& sink;
    ReadLog& read;
    ~LogScope() { sink.End(read); }
  } logScope{*myLog, log};
  // Reads that hold their messages back may run side by side: pool workers' records then name no read.
  myLog->Begin(log, !currentHeld);

  bool read = false;
  try {
    std::unique_ptr<QuarnTool_ProgressBar> bar;
    if (mySettings.progress) {
      bar = std::make_unique<QuarnTool_ProgressBar>(reader->ProgressStatus(), "reading", 0.0, readShare);
    }
    read = reader->ReadFile(stream.path.c_str());
  } catch (const std::exception& error) {
    outcome.error = "reading failed: " + Describe(error);
    if (const auto* variant = dynamic_cast<const BaseError_UnsupportedFileVariant*>(&error)) {
      outcome.unsupported = true;
      outcome.unsupported_variant = variant->FileVariant().ToUTF8();
      outcome.supported_variant = variant->SupportedVariant().ToUTF8();
    }
  }
  if (const Base_ReaderConformance* conformance = Base_ReaderConformance::Of(*reader)) {
    outcome.has_conformance = true;
    outcome.conformance = conformance->ConformanceReport();
    AttachFailure(outcome.conformance, outcome.error);
  }
  if (!read && outcome.error.empty()) {
    outcome.error = QuarnTool_WithBudgetHint(reader->LastError().ToUTF8());
  }
  myLog->EndReading(log, outcome.error.empty());
  if (!read && outcome.error.empty()) {
    outcome.error = myLog->Last(log);
    outcome.error_logged = !outcome.error.empty();
    if (outcome.error.empty()) {
      outcome.error = "not a file of the reader's format: its content does not begin with the format's signature";
    }
  }
  if (read && transfer) {
    try {
      std::unique_ptr<QuarnTool_ProgressBar> bar;
      if (mySettings.progress) {
        bar = std::make_unique<QuarnTool_ProgressBar>(reader->ProgressStatus(), "converting", readShare, 100.0);
      }
      if (!reader->Transfer(outcome.model)) {
        outcome.error = "the reader transferred nothing into a model";
      }
    } catch (const std::exception& error) {
      outcome.error = "transfer failed: " + Describe(error);
    }
  }
  outcome.ok = outcome.error.empty();
  return outcome;
}

} // namespace quarn::tool
