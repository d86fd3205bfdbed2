// quarn: reads, inspects, checks and converts 3D files through the host's reader plug-ins.

#include <QuarnTool_Budget.hxx>
#include <QuarnTool_Export.hxx>
#include <QuarnTool_Figures.hxx>
#include <QuarnTool_FormatWords.hxx>
#include <QuarnTool_Formats.hxx>
#include <QuarnTool_Json.hxx>
#include <QuarnTool_Output.hxx>
#include <QuarnTool_Report.hxx>
#include <QuarnTool_Session.hxx>
#include <QuarnTool_Usage.hxx>
#include <QuarnTool_Version.hxx>

#include <Base_Memory.hxx>
#include <Base_TaskPool.hxx>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

using namespace quarn::tool;

namespace {

// The commands return these values, and main turns an exception that reaches it into ExitRefused.
// The end of the general help promises the same numbers, so the two must change together.
constexpr int ExitOk = 0;
constexpr int ExitRefused = 1;
constexpr int ExitUsage = 2;

// Has to stand above the help texts and the command table: objects of one source file are
// initialised in the order of their definitions, and GeneralHelp, ConvertHelp and Commands are
// built from it, directly or through one another, before main starts. Below them, it would be read
// before it is bound.
const QuarnTool_FormatWords& Formats = QuarnTool_FormatWords::Get();

const std::string GeneralHelp =
    std::string() +
    "usage: quarn [OPTIONS] COMMAND [ARGS]\n"
    "\n"
    "Reads 3D files through the reader plug-ins of the host (PRC files, and the PRC streams of the 3D\n"
    "annotations of a PDF).\n"
    "\n"
    "commands:\n"
    "  info FILE [--json]   the assembly tree, the parts, their triangle, polyline and point sets, totals\n"
    "                       and bounding box\n" +
    QuarnTool_Wrapped("  convert FILE OUT     ", "writes OUT as " + QuarnTool_Listed(Formats.titled, ", ", " or ")) +
    "  convert FILE... -o DIR --format FORMAT   converts many files in one run\n"
    "  check FILE           how every section of every file structure was read (for PRC writers)\n"
    "  help [COMMAND]       this help, or a command's\n"
    "\n"
    "FILE is a PRC file (known by its extension or by its first bytes) or a PDF; '-' reads standard input.\n"
    "\n"
    "options:\n"
    "  --plugin-dir DIR     look for reader plug-ins in DIR first (repeatable); then in the directories of\n"
    "                       QUARN_PLUGIN_PATH (colon-separated), then next to the program\n"
    "  --stream N           of a PDF, read the N-th PRC stream only (as 'quarn info FILE.pdf' lists them)\n"
    "  --refuse-compressed  refuse PRC files holding compressed tessellations (type 173) instead of\n"
    "                       decoding them\n"
    "  --geometry MODE      tessellation: the file's own meshes only; exact: meshes made from the exact\n"
    "                       geometry (B-rep) wherever there is some; auto (default): the file's meshes,\n"
    "                       and meshes of the exact geometry for parts that have none\n"
    "  -q, --quiet          no progress bar, no warnings and no report of what was written\n"
    "  --deflection D       chordal deflection of meshes made from exact geometry, in the file's unit\n"
    "                       (default: 5e-4 of each body's diagonal, not below its tolerance)\n"
    "  --angle A            angular deflection of those meshes in degrees, up to 90 (default 20)\n"
    "  -v, --verbose        details: the unit of each instance's source file (info), the closed triangle\n"
    "                       sets turned to face out (info, convert), and each face of exact geometry that\n"
    "                       could not be built, with where and why\n"
    "  --skip-hidden        leave out the elements the file marks hidden or removed\n"
    "  --threads N          read each file on at most N threads (default: every core; 1: everything on\n"
    "                       the program's own thread); the output is the same for every N\n" +
    QuarnTool_MaxMemoryHelp +
    "  -h, --help           this help; 'quarn help COMMAND' for a command\n"
    "  --version            the program's version\n"
    "\n"
    "exit status: 0 success, 1 a file was refused (or, for check, does not conform), 2 usage error\n";

const char* const InfoHelp =
    "usage: quarn info FILE [--json]\n"
    "\n"
    "Reads FILE, transfers it into a document model and prints its length unit, the assembly tree\n"
    "(instance names and placements), the parts with their triangle sets (triangles, points, colour,\n"
    "appearance), polyline and point sets, each with the name of the item it draws and whether it is\n"
    "construction geometry (coordinate systems, datum planes), the totals and the world-space bounding\n"
    "box of the triangles, in the model's unit. With --verbose, also each instance's source unit and the\n"
    "closed triangle sets turned to face out.\n"
    "\n"
    "  --json       print the summary as JSON instead: one object, or for a PDF an array with one object\n"
    "               per PRC stream. A refused file gives {\"ok\": false, \"error\": REASON}.\n"
    "  --stream N   of a PDF, the N-th PRC stream only\n"
    "\n"
    "For a PDF, the text report first lists its PRC streams: page, annotation, object, size and whether\n"
    "it reads.\n";

// The format names in the usage line, the descriptions and the defaults of --unit and --up come
// from Formats, so they follow that table. The columns inside the literals are plain text and have
// to be kept in line by hand.
const std::string ConvertHelp =
    "usage: quarn convert FILE OUT [OPTIONS]\n"
    "       quarn convert FILE... -o DIR --format " +
    QuarnTool_Listed(Formats.offered, "|", "|") +
    " [OPTIONS]\n"
    "\n"
    "Reads FILE and writes its model to OUT, in the format its extension (or --format) names:\n" +
    QuarnTool_Listed(Formats.described, "", "") +
    QuarnTool_Wrapped("",
                      "FILE '-' reads standard input; OUT '-' writes " + Formats.piped_help + " to standard output.") +
    "For a PDF with several PRC streams, OUT holds one root node per stream (named after its page and\n"
    "annotation); a stream that cannot be read is skipped with a warning.\n"
    "\n" +
    QuarnTool_Wrapped("  --unit mm|cm|m|in|ft   ", "the output's length unit (default: metres for " +
                                                       QuarnTool_Listed(Formats.metres, ", ", " and ") +
                                                       ", the file's own unit for " +
                                                       QuarnTool_Listed(Formats.model, ", ", " and ") + ")") +
    QuarnTool_Wrapped("  --up z|y               ", "y: turn the model's +Z up into +Y up (the default for " +
                                                       QuarnTool_Listed(Formats.metres, ", ", " and ") + ");") +
    QuarnTool_Wrapped(std::string(25, ' '), "z: keep the source axes (the default for " +
                                                QuarnTool_Listed(Formats.model, ", ", " and ") + ")") +
    "  --no-normals           write no normals\n"
    "  --skip-construction    leave out construction geometry (coordinate systems, datum planes)\n"
    "  --no-textures          write no textures (pictures and texture coordinates)\n"
    "  --no-pmi               write no annotations and no saved views\n"
    "  --stream N             of a PDF, convert the N-th PRC stream only\n"
    "  --strict               fail on the first PRC stream of a PDF that cannot be read\n"
    "  -o, --output DIR       batch: write one file per input into DIR, named after the input\n" +
    QuarnTool_Wrapped("  --format FORMAT        ",
                      "the output format: " + QuarnTool_Listed(Formats.offered, ", ", " or ")) +
    "\n"
    "Exit status 1 when nothing could be written (a batch: when any file failed).\n";

const char* const CheckHelp =
    "usage: quarn check FILE\n"
    "\n"
    "Reads FILE and reports, for every section of every file structure, how many bits were left after\n"
    "its entity. Bits left that hold a 1 (the reading went out of step) and a failed read are errors,\n"
    "named with the section and the entity where reading ended; whole zero bytes after the entity are\n"
    "reported as padding. Exit status 1 when there is an error.\n";

// The command the help line points to: the first word of the command line that names one (found before
// the parsing, which may stop at a bad option that stands before the command).
std::string UsageCommand;

// Gives back ExitUsage, so that a caller can report and leave in one statement. OptionValue and
// ConvertOption store the result as a status instead; a status that is set means the message is
// already on standard error, and no second one should follow.
int Usage(const std::string& message)
{
  std::fputs(QuarnTool_UsageText(message, UsageCommand).c_str(), stderr);
  return ExitUsage;
}

// What Parse fills in, with the defaults that hold for options not given. Combinations are not
// checked while it is filled, as options may come in any order: Run and CheckConvert do that
// afterwards. Run also completes it before the session is made, with the progress setting, the
// jobs of a batch and the reader's thread count.
struct Arguments {
  std::string command;
  std::vector<std::string> operands;
  QuarnTool_Settings settings;
  bool json = false;
  bool help = false;
  bool version = false;
  // convert
  QuarnTool_ExportOptions export_options;
  std::optional<QuarnTool_Format> format; // --format
  std::string output_dir;                 // -o, --output
  bool strict = false;
  std::size_t stream = 0; // --stream, 1-based; 0: every stream
  unsigned threads = 0;   // --threads; 0: every core
  unsigned jobs = 0;      // --jobs; 0: the cores divided by the threads a file uses
  std::uint64_t max_memory = quarn::Base_MemoryBudget::DefaultLimit(); // --max-memory
};

// A count from 1 to Base_TaskPool::MaxThreads for --threads and --jobs; none when `text` is not one.
std::optional<unsigned> CountOption(const std::string& text)
{
  // strtoull accepts a minus sign and wraps the number round, so a leading '-' is refused by hand;
  // an overflow gives the largest value, which the upper bound refuses. The test on *end refuses
  // trailing text: "4" gives 4, while "4x", "0" and an empty text give none.
  char* end = nullptr;
  const unsigned long long n = std::strtoull(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || text[0] == '-' || n == 0 || n > quarn::Base_TaskPool::MaxThreads) {
    return std::nullopt;
  }
  return static_cast<unsigned>(n);
}

// The value of an option given as "--name VALUE" or "--name=VALUE"; none when `argument` is not it.
// Raises the usage error (as its status) when the value is missing.
std::optional<std::string> OptionValue(int argc, char** argv, int& i, const std::string& argument, const char* name,
                                       std::optional<int>& status)
{
  // The '=' belongs to the prefix, so that --unit=mm gives "mm" while a longer option with the
  // same beginning does not match. --unit= gives an empty string and sets no status: judging that
  // value is left to the caller.
  const std::string prefix = std::string(name) + "=";
  if (argument.rfind(prefix, 0) == 0) {
    return argument.substr(prefix.size());
  }
  if (argument != name) {
    return std::nullopt;
  }
  // The name matched but nothing follows it. An empty string comes back rather than none, so that
  // the caller's branch is taken and the argument is not tried as another option. The caller has
  // to look at status before it uses the value.
  if (i + 1 >= argc) {
    status = Usage(std::string(name) + " needs a value");
    return std::string();
  }
  // Moves the index of Parse's loop onto the value, so that the loop does not meet it as an
  // argument of its own. The value is taken whatever it looks like: in --unit --up z, --unit gets
  // "--up".
  return std::string(argv[++i]);
}

// The options of convert that take a value (and --stream); true when `argument` is one of them.
bool ConvertOption(int argc, char** argv, int& i, const std::string& argument, Arguments& arguments,
                   std::optional<int>& status)
{
  // No branch reports a bad value when status is already set: the value is then the empty string
  // that stands for a missing one, and a second usage message would follow the first. A matched
  // option gives true even when its value is bad, so Parse has to test status after the call.
  if (const auto value = OptionValue(argc, argv, i, argument, "--unit", status)) {
    arguments.export_options.unit = QuarnTool_UnitOfName(*value);
    if (!status && !arguments.export_options.unit) {
      status = Usage("--unit takes mm, cm, m, in or ft, not " + *value);
    }
  } else if (const auto axis = OptionValue(argc, argv, i, argument, "--up", status)) {
    if (*axis == "y" || *axis == "z") {
      arguments.export_options.y_up = *axis == "y";
    } else if (!status) {
      status = Usage("--up takes z or y, not " + *axis);
    }
  } else if (const auto format = OptionValue(argc, argv, i, argument, "--format", status)) {
    arguments.format = QuarnTool_FormatOfName(*format);
    if (!status && (!arguments.format || !QuarnTool_FormatInfoOf(*arguments.format).by_format_option)) {
      status = Usage("--format takes " + QuarnTool_Listed(Formats.offered, ", ", " or ") + ", not " + *format);
    }
  } else if (const auto dir =
                 OptionValue(argc, argv, i, argument == "-o" ? "--output" : argument, "--output", status)) {
    // -o reaches OptionValue under its long name, which makes -o DIR and --output DIR the same.
    // -o=DIR and -oDIR are not rewritten, match nothing and end as unknown options.
    arguments.output_dir = *dir;
  } else if (const auto count = OptionValue(argc, argv, i, argument, "--jobs", status)) {
    const std::optional<unsigned> jobs = CountOption(*count);
    if (!status && !jobs) {
      status = Usage("--jobs takes a number of files from 1 to " + std::to_string(quarn::Base_TaskPool::MaxThreads) +
                     ", not " + *count);
    }
    // A bad count leaves 0 here, the value for an option not given; it has no effect, as Parse
    // returns on the status.
    arguments.jobs = jobs.value_or(0);
  } else if (const auto number = OptionValue(argc, argv, i, argument, "--stream", status)) {
    // Read as in CountOption but without an upper bound: whether the input has an N-th stream can
    // be told only once it is open.
    char* end = nullptr;
    const unsigned long long n = std::strtoull(number->c_str(), &end, 10);
    if (!status && (number->empty() || *end != '\0' || n == 0 || (*number)[0] == '-')) {
      status = Usage("--stream takes a stream number from 1, not " + *number);
    }
    arguments.stream = static_cast<std::size_t>(n);
  } else {
    return false;
  }
  return true;
}

// Options may stand anywhere; "--" ends them. A lone "-" is an operand (standard input or output).
std::optional<int> Parse(int argc, char** argv, Arguments& arguments)
{
  // Goes through the arguments once and returns at the first usage error, whose message is then
  // already printed; none means that the whole line was read. The branches are tried in order: the
  // general options, those of ConvertOption, the unknown ones, and what is left is the command or
  // an operand.
  std::optional<int> status;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (options && argument == "--") {
      // The "--" itself is dropped, and later arguments fail the test on options in every branch:
      // after it, -x.prc is a plain word.
      options = false;
    } else if (options && (argument == "-h" || argument == "--help")) {
      arguments.help = true;
    } else if (options && (argument == "-q" || argument == "--quiet")) {
      arguments.settings.quiet = true;
    } else if (options && (argument == "-v" || argument == "--verbose")) {
      arguments.settings.verbose = true;
    } else if (options && (argument == "--deflection" || argument == "--angle" ||
                           argument.rfind("--deflection=", 0) == 0 || argument.rfind("--angle=", 0) == 0)) {
      // True for --angle VALUE and --angle=VALUE alike, since the condition above lets in no other
      // option with that beginning. Both options share the checks below, apart from the upper
      // bound of an angle.
      const bool angle = argument.rfind("--angle", 0) == 0;
      const char* const option = angle ? "--angle" : "--deflection";
      std::optional<int> missing;
      // The dereference cannot meet none: the condition above has matched the name, so OptionValue
      // gives the value or, with missing set, an empty string. --threads below relies on the same.
      const std::string value = *OptionValue(argc, argv, i, argument, option, missing);
      if (missing) {
        return missing;
      }
      char* end = nullptr;
      const double number = std::strtod(value.c_str(), &end);
      // Refuses an empty value, text after the number (5mm), infinities and NaN (strtod reads
      // "inf" and "nan", and gives infinity on overflow), zero and negative numbers, and an angle
      // above 90: 90 passes, 90.5 does not. What goes on to the reader is the text as typed, not
      // the parsed number.
      if (value.empty() || *end != '\0' || !std::isfinite(number) || !(number > 0) || (angle && number > 90)) {
        return Usage(std::string(option) +
                     (angle ? " takes degrees above 0 and up to 90, not " : " takes a positive number, not ") + value);
      }
      arguments.settings.reader_settings.emplace_back(angle ? "mesh_angle" : "mesh_deflection", value);
    } else if (options && argument == "--skip-hidden") {
      arguments.settings.reader_settings.emplace_back("read_hidden_elements", "false");
    } else if (options && argument == "--refuse-compressed") {
      arguments.settings.reader_settings.emplace_back("read_compressed_tessellations", "false");
    } else if (options && argument == "--json") {
      arguments.json = true;
    } else if (options && (argument == "--geometry" || argument.rfind("--geometry=", 0) == 0)) {
      std::string mode;
      if (argument == "--geometry") {
        // A missing mode gets its own message, which lists the modes. --geometry= with nothing
        // after it is refused by the check on the mode further down.
        if (i + 1 >= argc) {
          return Usage("--geometry needs tessellation, exact or auto");
        }
        mode = argv[++i];
      } else {
        mode = argument.substr(std::strlen("--geometry="));
      }
      if (mode != "tessellation" && mode != "exact" && mode != "auto") {
        return Usage("--geometry takes tessellation, exact or auto, not " + mode);
      }
      arguments.settings.geometry = mode;
    } else if (options && argument == "--plugin-dir") {
      if (i + 1 >= argc) {
        return Usage("--plugin-dir needs a directory");
      }
      arguments.settings.plugin_dirs.push_back(argv[++i]);
    } else if (options && argument.rfind("--plugin-dir=", 0) == 0) {
      arguments.settings.plugin_dirs.push_back(argument.substr(std::strlen("--plugin-dir=")));
    } else if (options && argument == "--version") {
      arguments.version = true;
    } else if (options && argument == "--no-normals") {
      arguments.export_options.normals = false;
    } else if (options && argument == "--skip-construction") {
      arguments.export_options.skip_construction = true;
    } else if (options && argument == "--no-textures") {
      arguments.export_options.textures = false;
    } else if (options && argument == "--no-pmi") {
      arguments.export_options.pmi = false;
    } else if (options && argument == "--strict") {
      arguments.strict = true;
    } else if (options && (argument == "--threads" || argument.rfind("--threads=", 0) == 0)) {
      std::optional<int> missing;
      const std::string count = *OptionValue(argc, argv, i, argument, "--threads", missing);
      if (missing) {
        return missing;
      }
      const std::optional<unsigned> threads = CountOption(count);
      if (!threads) {
        return Usage("--threads takes a number of threads from 1 to " +
                     std::to_string(quarn::Base_TaskPool::MaxThreads) + ", not " + count);
      }
      arguments.threads = *threads;
    } else if (const auto size =
                   options ? OptionValue(argc, argv, i, argument, "--max-memory", status) : std::nullopt) {
      // Set here when the value is missing. Without this return the empty string would go on to be
      // read as a size.
      if (status) {
        return status;
      }
      const std::optional<std::uint64_t> bytes = QuarnTool_SizeOfText(*size);
      if (!bytes) {
        return Usage("--max-memory takes a size such as 512M or 2G, not " + *size);
      }
      // The limit goes two ways: this field bounds the run as a whole through the budget that Run
      // opens, and the reader setting carries the same number of bytes to the reads. Without the
      // option the default bounds the run and Parse adds no such setting.
      arguments.max_memory = *bytes;
      arguments.settings.reader_settings.emplace_back("max_memory", std::to_string(*bytes));
    } else if (options && ConvertOption(argc, argv, i, argument, arguments, status)) {
      if (status) {
        return status;
      }
    } else if (options && argument.size() > 1 && argument[0] == '-') {
      // Reached by a misspelt option, and also by a flag given with a value, such as --json=1,
      // because flags are compared as whole words.
      return Usage("unknown option " + argument);
    } else if (arguments.command.empty()) {
      // The first plain word is the command, wherever it stands among the options: in quarn -v
      // info a.prc, info becomes the command and a.prc the first operand. Whether the word names a
      // command is checked in Run.
      arguments.command = argument;
    } else {
      arguments.operands.push_back(argument);
    }
  }
  return std::nullopt;
}

void ReportRefusal(const QuarnTool_Outcome& outcome)
{
  // error_logged marks a refusal whose reason is already out; printing it again would double the
  // message.
  if (!outcome.error_logged) {
    QuarnTool_Message(outcome.label + ": refused: " + outcome.error);
  }
}

// Reads every stream of the input; figures are made for the outcomes that succeeded (a model that
// cannot be walked within the limits is a refusal too). `strict` stops at the first refusal.
struct Read {
  QuarnTool_Outcome outcome;
  // Empty for a refused stream, for a read without transfer and when the caller asked for no
  // figures.
  std::optional<QuarnTool_Figures> figures;
};

std::vector<Read> ReadAll(QuarnTool_Session& session, const QuarnTool_Input& input, bool transfer, bool report = true,
                          bool strict = false, bool figures = true)
{
  // Entry i belongs to stream i of the input: refused streams keep their place, which PrintStreams
  // and ConvertOne rely on when they index both lists together. With `strict` the list ends at the
  // first refusal and may be shorter than the list of streams.
  std::vector<Read> reads;
  for (const QuarnTool_Stream& stream : input.Streams()) {
    Read read;
    read.outcome = session.Read(stream, transfer);
    if (read.outcome.ok && transfer && figures) {
      try {
        // This can fail after a good read. The outcome is changed to a refusal before the report
        // and the strict test below look at it, so that both treat it like a failed read.
        read.figures = QuarnTool_Figures::Of(read.outcome.model);
      } catch (const std::exception& error) {
        read.outcome.ok = false;
        read.outcome.error = error.what();
      }
    }
    if (!read.outcome.ok && report) {
      ReportRefusal(read.outcome);
    }
    // Worked out before the move, after which `read` no longer holds an outcome to ask.
    const bool stop = strict && !read.outcome.ok;
    reads.push_back(std::move(read));
    if (stop) {
      break;
    }
  }
  return reads;
}

std::string Bytes(std::size_t bytes)
{
  // Units are decimal, and each changes at ten thousand of the one before: 9999 gives "9999
  // bytes", 10000 gives "10.0 KB" and 12345678 gives "12.3 MB".
  char text[32];
  if (bytes < 10000) {
    std::snprintf(text, sizeof text, "%zu bytes", bytes);
  } else if (bytes < 10000000) {
    std::snprintf(text, sizeof text, "%.1f KB", bytes / 1000.0);
  } else {
    std::snprintf(text, sizeof text, "%.1f MB", bytes / 1000000.0);
  }
  return text;
}

// The PRC streams of a PDF: where each stands, its size and whether it reads.
void PrintStreams(std::ostream& out, const QuarnTool_Input& input, const std::vector<Read>& reads)
{
  out << "PRC streams: " << input.Streams().size() << "\n";
  for (std::size_t i = 0; i < input.Streams().size(); ++i) {
    const QuarnTool_Stream& stream = input.Streams()[i];
    out << "  " << (i + 1) << ": page " << stream.page << ", annotation " << stream.annotation;
    if (!stream.annotation_name.empty()) {
      out << " \"" << stream.annotation_name << "\"";
    }
    out << ", object " << stream.object << ", " << Bytes(stream.bytes) << ", ";
    // Fewer reads than streams means that the reading stopped early: there is no outcome to look
    // at.
    if (i >= reads.size()) {
      out << "not read\n";
    } else if (reads[i].outcome.ok) {
      out << "reads\n";
    } else {
      out << "refused: " << reads[i].outcome.error << "\n";
    }
  }
  out << "\n";
}

int Info(QuarnTool_Session& session, const QuarnTool_Input& input, bool json)
{
  // Everything is read before anything is printed, because the text report on a PDF opens with a
  // list saying of each stream whether it reads. The outcomes of all streams, models included, are
  // therefore held at the same time.
  std::vector<Read> reads = ReadAll(session, input, true);
  bool refused = false;
  QuarnTool_JsonWriter writer(std::cout);
  // A PDF gives an array even when it has one stream, so a program that reads the JSON can go by
  // the kind of file and not by the count.
  if (json && input.IsPdf()) {
    writer.BeginArray();
  }
  if (!json && input.IsPdf()) {
    PrintStreams(std::cout, input, reads);
  }
  for (std::size_t i = 0; i < reads.size(); ++i) {
    const Read& read = reads[i];
    refused = refused || !read.outcome.ok;
    // Points into `reads`, which does not change during the loop; null when the stream was
    // refused, and the outcome then carries the reason.
    const QuarnTool_Figures* figures = read.figures ? &*read.figures : nullptr;
    if (json) {
      QuarnTool_WriteSummaryJson(writer, read.outcome, figures);
    } else {
      if (i > 0) {
        std::cout << "\n";
      }
      QuarnTool_PrintSummary(std::cout, read.outcome, figures, session.Settings().verbose);
    }
  }
  if (json && input.IsPdf()) {
    writer.EndArray();
  }
  if (json) {
    std::cout << "\n";
  }
  std::cout.flush();
  return refused ? ExitRefused : ExitOk;
}

std::string BaseName(const std::string& path)
{
  // A path without a slash comes back whole: "parts/gear.prc" gives "gear.prc", and "-" stays "-".
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One conversion: reads the input and writes what could be read. Returns the status; `summary` gets the
// result line.
struct Converted {
  bool ok = false;
  std::string message;              // the reason, or what was written
  bool reported = false;            // the reason is a refusal already shown on standard error
  std::vector<std::string> details; // --verbose: lines that follow what was written
};

Converted ConvertOne(QuarnTool_Session& session, const QuarnTool_Input& input, const std::string& inputName,
                     const std::string& out, const QuarnTool_FormatInfo& format, const Arguments& arguments)
{
  Converted result;
  // The writer makes the figures it needs itself: none are made here. A refusal that ends the conversion
  // is told once, by its result line; one that skips a stream of a PDF is told as it happens.
  const bool refusalEnds = arguments.strict || !input.IsPdf() || input.Streams().size() == 1;
  std::vector<Read> reads = ReadAll(session, input, true, !refusalEnds, arguments.strict, false);
  std::vector<QuarnTool_NamedModel> models;
  std::size_t skipped = 0;
  for (std::size_t i = 0; i < reads.size(); ++i) {
    if (!reads[i].outcome.ok) {
      // The same condition as refusalEnds. Of a PDF with three streams and one refused, the other
      // two are still converted; with --strict, or with a single stream, the refusal ends
      // everything. No output exists yet at this point, as the export comes after the loop.
      if (arguments.strict || !input.IsPdf() || input.Streams().size() == 1) {
        result.message = "nothing written to " + out + ": " + reads[i].outcome.error;
        return result;
      }
      ++skipped;
      QuarnTool_Message("warning: skipping " + reads[i].outcome.label);
      continue;
    }
    const QuarnTool_Stream& stream = input.Streams()[i];
    // The streams of a PDF share its file name, so page and annotation tell them apart, as in
    // "page 2, annotation 1"; the model of any other file takes the file's name without its
    // directories.
    const std::string name =
        input.IsPdf() ? "page " + std::to_string(stream.page) + ", annotation " + std::to_string(stream.annotation)
                      : BaseName(inputName);
    models.push_back({name, reads[i].outcome.model});
  }
  // Reached when every stream was skipped, so that QuarnTool_Export does not get an empty list.
  if (models.empty()) {
    result.message = "nothing written to " + out + ": no PRC stream could be read";
    return result;
  }
  try {
    // A copy, since the jobs of a batch share the arguments and the title differs from file to
    // file.
    QuarnTool_ExportOptions options = arguments.export_options;
    options.title = BaseName(inputName);
    const QuarnTool_ExportFigures written = QuarnTool_Export(models, out, format.format, options);
    // Set after the export has returned: if it throws, ok stays false and the handler below puts
    // the reason into the message. Exceptions other than QuarnTool_Error pass on to the caller.
    result.ok = true;
    // ConvertBatch cuts the leading "wrote " off by its length, so the text must go on beginning
    // with it.
    result.message = "wrote " + out + ": " + written.summary;
    if (!arguments.settings.quiet) {
      for (const std::string& warning : written.warnings) {
        QuarnTool_Message(inputName + ": warning: " + (out == "-" ? std::string("the output") : out) + " " + warning);
      }
    }
    if (arguments.settings.verbose) {
      const std::size_t turned = written.reversed_triangle_sets;
      result.details.push_back("turned to face out: " + std::to_string(turned) +
                               (turned == 1 ? " closed triangle set" : " closed triangle sets") +
                               " stored facing inward");
    }
    // STEP's line leaves the skipped streams to the warnings above it.
    if (skipped > 0 && format.format != QuarnTool_Format::Step) {
      // Gives, for instance, " (1 of 3 PRC streams skipped)". `reads` has an entry for every
      // stream here, since a strict run has already returned at its refusal.
      result.message +=
          " (" + std::to_string(skipped) + " of " + std::to_string(reads.size()) + " PRC streams skipped)";
    }
  } catch (const QuarnTool_Error& error) {
    result.message = error.what();
  }
  return result;
}

std::unique_ptr<QuarnTool_Input> OpenInput(const std::string& path, std::size_t stream)
{
  // Number 0 keeps all the streams. A number given with a file that is not a PDF is passed over
  // here: the callers ask QuarnTool_InapplicableStream next and turn its answer into a usage error
  // or, in a batch, into that file's failure.
  auto input = std::make_unique<QuarnTool_Input>(path);
  if (stream > 0 && input->IsPdf()) {
    input->SelectStream(stream);
  }
  return input;
}

int Convert(QuarnTool_Session& session, const Arguments& arguments)
{
  const std::string& in = arguments.operands[0];
  const std::string& out = arguments.operands[1];
  const std::unique_ptr<QuarnTool_Input> input = OpenInput(in, arguments.stream);
  if (const std::string why = QuarnTool_InapplicableStream(*input, arguments.stream); !why.empty()) {
    return Usage(why);
  }
  // CheckConvert has made sure the output has a format.
  std::string unused;
  const QuarnTool_FormatInfo& format = *QuarnTool_OutputFormatOf(arguments.format, out, unused);
  const Converted converted = ConvertOne(session, *input, in, out, format, arguments);
  if (!converted.ok) {
    std::fprintf(stderr, "quarn: %s\n", converted.message.c_str());
    return ExitRefused;
  }
  // With "-" the model itself goes to standard output, and a result line would end up inside it.
  // The failure above is told on standard error even with --quiet.
  if (!arguments.settings.quiet && out != "-") {
    std::cout << converted.message << "\n";
    for (const std::string& detail : converted.details) {
      std::cout << "  " << detail << "\n";
    }
  }
  return ExitOk;
}

// The output file of a batch's input: DIR/NAME.EXT, NAME the input's name without its extension.
std::string BatchOutput(const std::string& dir, const std::string& in, const QuarnTool_FormatInfo& format)
{
  // The last dot counts, and a dot at the very beginning belongs to the name: gear.v2.prc becomes
  // gear.v2 plus the format's first extension, while .prc keeps its whole name. The input's
  // directory is dropped, which is why two inputs can meet in one output.
  std::string name = BaseName(in);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) {
    name.resize(dot);
  }
  return (std::filesystem::path(dir) / (name + format.extensions[0])).string();
}

// Converts every input into the directory; one bar over the whole batch, one result line per file.
int ConvertBatch(QuarnTool_Session& session, const Arguments& arguments)
{
  // CheckConvert has refused a batch without --format, so there is a format to dereference. It has
  // also refused an empty list of files, which keeps `total` above 0 for the division in drawBar.
  const QuarnTool_FormatInfo& format = QuarnTool_FormatInfoOf(*arguments.format);
  std::error_code error;
  // This overload reports through `error` instead of throwing, and a directory that already exists
  // is no error. The second test below catches a path that exists as something else.
  std::filesystem::create_directories(arguments.output_dir, error);
  if (error || !std::filesystem::is_directory(arguments.output_dir)) {
    std::fprintf(stderr, "quarn: cannot write into %s: %s\n", arguments.output_dir.c_str(),
                 error ? error.message().c_str() : "it is not a directory");
    return ExitRefused;
  }
  // From each output to its input, to find clashes before any file is read: a/x.prc and b/x.pdf
  // would both become x with the same extension. A file named twice is caught in the same way.
  std::map<std::string, std::string> outputs;
  for (const std::string& in : arguments.operands) {
    const std::string out = BatchOutput(arguments.output_dir, in, format);
    const auto [found, added] = outputs.emplace(out, in);
    if (!added) {
      std::fprintf(stderr, "quarn: %s and %s would both be written to %s\n", found->second.c_str(), in.c_str(),
                   out.c_str());
      return ExitUsage;
    }
  }
  const bool bar = !arguments.settings.quiet && isatty(STDERR_FILENO);
  const std::size_t total = arguments.operands.size();
  // At least one job and no more than there are files: --jobs 8 with 3 files gives 3.
  const unsigned jobs = static_cast<unsigned>(std::min<std::size_t>(std::max(1u, arguments.jobs), total));
  // Each file's result and messages, shown in the order of the files as soon as those before it are
  // done: whatever the order in which the jobs finish, the output is that of one job.
  struct Result {
    Converted converted;
    std::string messages; // what standard error would have shown while it was converted
    bool done = false;
  };
  std::vector<Result> results(total);
  std::mutex mutex;      // guards `results`, the counters below and the output
  // `shown` does not run ahead of `next`, and neither passes `total`; the files between the two
  // are being converted or wait for an earlier one to finish.
  std::size_t next = 0;  // the next file a job takes
  std::size_t shown = 0; // files whose result line is out
  std::size_t failed = 0;
  // The bar counts the files done and names the one taken last.
  const auto drawBar = [&] {
    constexpr std::size_t Width = 40;
    // With 3 of 8 files shown, 3 * 40 / 8 = 15 places are filled and 25 are dots, and the number
    // printed is 4/8. The caller holds the mutex and has made sure that a file was taken, since
    // the name is read at next - 1. The escape sequence clears the line before it is drawn again.
    const std::size_t filled = shown * Width / total;
    std::fprintf(stderr, "\r\033[Kconverting [%s%s] %zu/%zu %s", std::string(filled, '#').c_str(),
                 std::string(Width - filled, '.').c_str(), shown + 1, total,
                 BaseName(arguments.operands[next - 1]).c_str());
    std::fflush(stderr);
  };
  // Under `mutex`: the result lines that are now in order.
  const auto showReady = [&] {
    // Stops at the first file that is not done: when files 0 and 2 have finished, only 0 is shown,
    // and the end of file 1 then brings out both 1 and 2.
    for (; shown < total && results[shown].done; ++shown) {
      Result& result = results[shown];
      const std::string& in = arguments.operands[shown];
      if (bar) {
        std::fputs("\r\033[K", stderr);
      }
      // The held messages go out before the result line, so that warnings stand above the file
      // they belong to. Flushing each stream in turn keeps that order when both go to one
      // terminal.
      std::fputs(result.messages.c_str(), stderr);
      std::fflush(stderr);
      if (result.converted.ok) {
        if (!arguments.settings.quiet) {
          std::cout << "ok      " << in << " -> " << result.converted.message.substr(std::strlen("wrote ")) << "\n";
          for (const std::string& detail : result.converted.details) {
            std::cout << "        " << detail << "\n";
          }
          std::cout.flush();
        }
      } else {
        // Counted as the line is shown, so the total is complete once every file has been shown.
        // The FAILED line appears with --quiet too.
        ++failed;
        std::cout << "FAILED  " << in << ": " << result.converted.message << "\n";
        std::cout.flush();
      }
      result = Result{{}, {}, true}; // the model and texts are not needed again
    }
    // The result lines have erased the bar, so it is drawn again while files remain; the test on
    // `next` guards the index next - 1 in drawBar.
    if (bar && shown < total && next > 0) {
      drawBar();
    }
  };
  const auto convert = [&](std::size_t k) {
    const std::string& in = arguments.operands[k];
    const std::string out = BatchOutput(arguments.output_dir, in, format);
    Converted converted;
    std::string messages;
    {
      // Keeps this file's messages back until its turn to be shown. They have to be taken before
      // the block ends and the holder is gone, and also when the conversion failed, which is why
      // the handler stands inside the block.
      QuarnTool_HeldMessages held;
      try {
        const std::unique_ptr<QuarnTool_Input> input = OpenInput(in, arguments.stream);
        if (const std::string why = QuarnTool_InapplicableStream(*input, arguments.stream); !why.empty()) {
          throw QuarnTool_Error(why);
        }
        converted = ConvertOne(session, *input, in, out, format, arguments);
      } catch (const QuarnTool_Error& e) {
        // The file becomes a FAILED line and the job goes on to the next one.
        converted.message = e.what();
      }
      messages = held.Take();
    }
    // Held for the hand-over and the printing, not for the conversion, so that jobs work side by
    // side. Whichever job finishes the next file in order also prints those that waited behind it.
    const std::lock_guard<std::mutex> lock(mutex);
    results[k].converted = std::move(converted);
    results[k].messages = std::move(messages);
    results[k].done = true;
    showReady();
  };
  // A job takes the next file until none is left. With one job this is the plain loop on this thread.
  // With more, the files' own reading runs in groups nested in the jobs' group and shares its threads:
  // jobs times a file's --threads, or without --threads every core (at least one a job), so that the
  // last files to finish take the cores the others have left.
  const auto job = [&] {
    for (;;) {
      std::size_t k;
      {
        // Reading the counter and raising it are one step under the mutex, so no two jobs get the
        // same file. The lock ends before convert is called, because convert takes the same mutex
        // and std::mutex cannot be locked twice by one thread.
        const std::lock_guard<std::mutex> lock(mutex);
        if (next == total) {
          return;
        }
        k = next++;
        if (bar) {
          drawBar();
        }
      }
      convert(k);
    }
  };
  const unsigned cores = quarn::Base_TaskPool::HardwareThreads();
  // With 4 jobs, --threads 2 gives 8 threads; without --threads, 16 cores give 16 and 2 cores give
  // 4, one for each job. The group below caps the number at MaxThreads and gives a single job one
  // thread.
  const unsigned shared = arguments.threads == 0 ? std::max(jobs, cores) : jobs * arguments.threads;
  quarn::Base_TaskGroup group(jobs == 1 ? 1u : std::min(shared, quarn::Base_TaskPool::MaxThreads));
  // Starts the loop once per job, not once per file: with 10 files and 3 jobs, three tasks draw
  // from one counter until it reaches 10.
  for (unsigned j = 0; j < jobs; ++j) {
    group.Run(job);
  }
  // Has to come before `failed` is read without the mutex and before the function returns, as the
  // jobs refer to the locals above.
  group.Wait();
  if (bar) {
    std::fputs("\r\033[K", stderr);
  }
  if (!arguments.settings.quiet) {
    std::cout << (total - failed) << " of " << total << " files converted\n";
  }
  return failed == 0 ? ExitOk : ExitRefused;
}

// The refusal of an output (or a file written with it) that is one of the inputs, through links too;
// none when each output is another file. Asked before anything is read or written.
std::optional<std::string> OutputIsAnInput(const Arguments& arguments)
{
  if (arguments.output_dir.empty()) {
    const std::string& out = arguments.operands[1];
    // Receives a reason that CheckConvert has already found to be empty; it has also made sure
    // that the format is not null, so Run must call CheckConvert first.
    std::string unused;
    const QuarnTool_FormatInfo& format = *QuarnTool_OutputFormatOf(arguments.format, out, unused);
    return QuarnTool_OutputIsAnInput({arguments.operands[0]}, QuarnTool_FilesOfOutput(out, format.extensions[0]));
  }
  const QuarnTool_FormatInfo& format = QuarnTool_FormatInfoOf(*arguments.format);
  // The files of all outputs are compared with all inputs, not each with its own: the output of
  // one file may be another file of the same batch, perhaps one not yet read.
  std::vector<std::string> outputs;
  for (const std::string& in : arguments.operands) {
    for (const std::string& file :
         QuarnTool_FilesOfOutput(BatchOutput(arguments.output_dir, in, format), format.extensions[0])) {
      outputs.push_back(file);
    }
  }
  return QuarnTool_OutputIsAnInput(arguments.operands, outputs);
}

int Check(QuarnTool_Session& session, const QuarnTool_Input& input)
{
  // Adds up over the streams, which are read without a transfer, since no model is needed here. An
  // error in one stream does not keep the next from being checked, and one error anywhere gives
  // status 1.
  std::size_t errors = 0;
  for (std::size_t i = 0; i < input.Streams().size(); ++i) {
    const QuarnTool_Outcome outcome = session.Read(input.Streams()[i], false);
    if (i > 0) {
      std::cout << "\n";
    }
    errors += QuarnTool_PrintCheck(std::cout, outcome);
  }
  std::cout.flush();
  return errors == 0 ? ExitOk : ExitRefused;
}

struct Command {
  const char* name;
  std::string help;
  // The number of operands Run asks for. It is not consulted for convert, where a batch takes any
  // number of files and CheckConvert does the counting.
  std::size_t operands;
};
// "help" has no entry: Run deals with it before it looks a command up, so a usage message does not
// point to it.
const Command Commands[] = {{"info", InfoHelp, 1}, {"convert", ConvertHelp, 2}, {"check", CheckHelp, 1}};

const Command* FindCommand(const std::string& name)
{
  // Compares whole names and heeds case: "Info" gives null, and so does an abbreviation.
  const auto* command =
      std::find_if(std::begin(Commands), std::end(Commands), [&](const Command& c) { return name == c.name; });
  return command == std::end(Commands) ? nullptr : command;
}

// The first option given that goes with convert only, or null.
const char* ConvertOnlyOption(const Arguments& arguments)
{
  const QuarnTool_ExportOptions& exported = arguments.export_options;
  // An option counts as given when its value differs from the default, as the arguments keep no
  // list of what was typed. unit and y_up are optionals, so --up z counts whatever the format's
  // default is. When several were given, the first row that applies is named. --stream has no row
  // because info and check take it too.
  const std::pair<bool, const char*> options[] = {
      {!arguments.output_dir.empty(), "-o"},
      {arguments.format.has_value(), "--format"},
      {arguments.strict, "--strict"},
      {exported.unit.has_value(), "--unit"},
      {exported.y_up.has_value(), "--up"},
      {!exported.normals, "--no-normals"},
      {exported.skip_construction, "--skip-construction"},
      {!exported.textures, "--no-textures"},
      {!exported.pmi, "--no-pmi"},
      {arguments.jobs > 0, "--jobs"},
  };
  for (const auto& [given, name] : options) {
    if (given) {
      return name;
    }
  }
  return nullptr;
}

// The usage errors of convert's operands and options; none when they are sound.
std::optional<int> CheckConvert(Arguments& arguments)
{
  const bool batch = !arguments.output_dir.empty();
  // A batch names its outputs after its inputs, so no output name is there to tell the format, and
  // "-" would give a file named after the dash. Any number of files from one up is accepted.
  if (batch) {
    if (arguments.operands.empty()) {
      return Usage("convert -o DIR needs at least one input file");
    }
    if (!arguments.format) {
      return Usage("convert -o DIR needs --format " + QuarnTool_Listed(Formats.offered, "|", "|"));
    }
    if (std::count(arguments.operands.begin(), arguments.operands.end(), "-") > 0) {
      return Usage("a batch cannot read standard input: name the files");
    }
    return std::nullopt;
  }
  if (arguments.operands.size() != 2) {
    return Usage("convert takes a file and an output (or files, -o DIR and --format)");
  }
  if (arguments.jobs > 0) {
    return Usage("--jobs goes with a batch (-o DIR): one file is converted on --threads");
  }
  const std::string& out = arguments.operands[1];
  std::string why;
  const QuarnTool_FormatInfo* format = QuarnTool_OutputFormatOf(arguments.format, out, why);
  // Two failures are told apart: a reason in `why` is shown as it stands, and a null format
  // without a reason means that neither --format nor the extension named one.
  if (!why.empty()) {
    return Usage(why);
  }
  if (!format) {
    return Usage("cannot write " + out + ": the output's extension must be " +
                 QuarnTool_Listed(Formats.extensions, ", ", " or ") + " (or name the format with --format)");
  }
  if (out == "-" && !format->to_standard_output) {
    return Usage(std::string("cannot write ") + format->name + " to standard output, only to a file (" +
                 QuarnTool_Listed(Formats.piped, ", ", " and ") + " can go there)");
  }
  if (const std::string why = QuarnTool_BinaryToTerminal(*format, out, isatty(STDOUT_FILENO) != 0); !why.empty()) {
    return Usage(why);
  }
  // `available` may be unset, and the format then counts as available. Asking here spares the user
  // a long read that could not be written.
  if (format->available && !format->available()) {
    return Usage(format->unavailable);
  }
  return std::nullopt;
}

int Run(int argc, char** argv)
{
  for (int i = 1; i < argc && UsageCommand.empty(); ++i) {
    if (FindCommand(argv[i])) {
      UsageCommand = argv[i];
    }
  }
  Arguments arguments;
  if (const std::optional<int> status = Parse(argc, argv, arguments)) {
    return *status;
  }
  // Takes the complete settings, so it waits for the end of the parsing. It comes before --version
  // and the help texts, so a combination it refuses is refused with those as well.
  if (const std::string why = QuarnTool_InapplicableMeshOptions(arguments.settings); !why.empty()) {
    return Usage(why);
  }
  // Wins over any command and over --help, as both are looked at further down.
  if (arguments.version) {
    std::fputs(QuarnTool_VersionText().c_str(), stdout);
    return ExitOk;
  }
  // quarn help convert prints convert's text, while quarn help help is a usage error, because the
  // word is looked up in the table of commands.
  if (arguments.command == "help") {
    if (arguments.operands.empty()) {
      std::fputs(GeneralHelp.c_str(), stdout);
      return ExitOk;
    }
    const Command* command = FindCommand(arguments.operands[0]);
    if (!command || arguments.operands.size() > 1) {
      return Usage("help takes one of info, convert, check");
    }
    std::fputs(command->help.c_str(), stdout);
    return ExitOk;
  }
  if (arguments.command.empty()) {
    if (arguments.help) {
      std::fputs(GeneralHelp.c_str(), stdout);
      return ExitOk;
    }
    return Usage("no command given");
  }
  const Command* command = FindCommand(arguments.command);
  if (!command) {
    return Usage("unknown command " + arguments.command);
  }
  // Stands before the checks on operands, so that quarn convert --help works without naming files.
  if (arguments.help) {
    std::fputs(command->help.c_str(), stdout);
    return ExitOk;
  }
  const bool convert = arguments.command == "convert";
  if (convert) {
    // Has to come before OutputIsAnInput, which takes the second operand and the format for
    // granted.
    if (const std::optional<int> status = CheckConvert(arguments)) {
      return *status;
    }
    if (const std::optional<std::string> refusal = OutputIsAnInput(arguments)) {
      std::fprintf(stderr, "quarn: %s\n", refusal->c_str());
      return ExitUsage;
    }
  } else if (arguments.operands.size() != command->operands) {
    return Usage(arguments.command + " takes one file");
  } else if (const char* option = ConvertOnlyOption(arguments)) {
    return Usage(std::string(option) + " goes with convert only");
  }
  if (arguments.json && arguments.command != "info") {
    return Usage("--json goes with info only");
  }

  const bool batch = convert && !arguments.output_dir.empty();
  // A batch draws a bar of its own in ConvertBatch; one for each file would write over it on the
  // same terminal line.
  arguments.settings.progress = !batch && !arguments.settings.quiet && isatty(STDERR_FILENO);
  // A batch's default --jobs: the cores divided by the threads a file uses (every core without
  // --threads), at least 1.
  if (batch && arguments.jobs == 0) {
    // With 16 cores, --threads 4 gives 4 jobs, and no --threads gives 16 / 16 = 1. With 8 cores
    // and --threads 16 the division gives 0, which max raises to 1.
    const unsigned cores = quarn::Base_TaskPool::HardwareThreads();
    arguments.jobs = std::max(1u, cores / (arguments.threads == 0 ? cores : arguments.threads));
  }
  // Added on every run that gets this far, whether or not --threads was given; 0 stands for every
  // core.
  arguments.settings.reader_settings.emplace_back("threads", std::to_string(arguments.threads));
  // What the whole run holds, the reader's own allocations and the tool's (standard input, the PDF's
  // streams) alike; each read applies the same limit.
  const quarn::Base_MemoryBudget::Scope budget(arguments.max_memory);
  // The session holds the plug-ins: it outlives every model read through them.
  QuarnTool_Session session(arguments.settings);
  // Handles the errors of opening, reading and writing that the commands let through. The session
  // is made before this block, so an exception from its constructor goes to main, as do those of
  // other types.
  try {
    if (batch) {
      return ConvertBatch(session, arguments);
    }
    if (convert) {
      return Convert(session, arguments);
    }
    const std::unique_ptr<QuarnTool_Input> input = OpenInput(arguments.operands[0], arguments.stream);
    if (const std::string why = QuarnTool_InapplicableStream(*input, arguments.stream); !why.empty()) {
      return Usage(why);
    }
    if (arguments.command == "info") {
      return Info(session, *input, arguments.json);
    }
    return Check(session, *input);
  } catch (const QuarnTool_Error& error) {
    std::fprintf(stderr, "quarn: %s\n", error.what());
    // A program that asked for JSON gets an object with the reason even when the input could not
    // be opened, while the same reason goes to standard error for people. The flag can be set for
    // info alone, as Run has refused it elsewhere.
    if (arguments.json) {
      QuarnTool_JsonWriter writer(std::cout);
      writer.BeginObject().Key("ok").Bool(false).Key("error").String(error.what()).EndObject();
      std::cout << "\n";
    }
    return ExitRefused;
  }
}

} // namespace

int main(int argc, char** argv)
{
  // The last place where an exception can be told in a sentence; one that left main would end the
  // program abruptly. The handlers are tried in order, so the general one has to stay last or it
  // would take the budget and out-of-memory cases too. The out-of-memory text is a fixed literal,
  // which needs no new string when memory has run out.
  try {
    return Run(argc, argv);
  } catch (const quarn::Base_MemoryBudgetExceeded& error) {
    std::fprintf(stderr, "quarn: %s\n", QuarnTool_BudgetSentence(error.what()).c_str());
  } catch (const std::bad_alloc&) {
    std::fputs("quarn: out of memory\n", stderr);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quarn: %s\n", error.what());
  }
  return ExitRefused;
}
