// quarn: reads, inspects, checks and converts 3D files through the host's reader plug-ins.

#include <QuarnTool_Export.hxx>
#include <QuarnTool_Figures.hxx>
#include <QuarnTool_Html.hxx>
#include <QuarnTool_Json.hxx>
#include <QuarnTool_Report.hxx>
#include <QuarnTool_Session.hxx>
#include <QuarnTool_Step.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

using namespace quarn::tool;

namespace {

constexpr int ExitOk = 0;
constexpr int ExitRefused = 1;
constexpr int ExitUsage = 2;

const char* const GeneralHelp =
    "usage: quarn [OPTIONS] COMMAND [ARGS]\n"
    "\n"
    "Reads 3D files through the reader plug-ins of the host (PRC files, and the PRC streams of the 3D\n"
    "annotations of a PDF).\n"
    "\n"
    "commands:\n"
    "  info FILE [--json]   the assembly tree, the parts, their triangle sets, totals and bounding box\n"
    "  convert FILE OUT     writes OUT as glTF 2.0 (.glb, .gltf), STL (.stl), OBJ (.obj), a web page\n"
    "                       (.html) or STEP (.step)\n"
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
    "  --threads N          threads that build and mesh exact geometry at once (default 0: every core;\n"
    "                       1: no thread besides the main one); the output is the same for every N\n"
    "  -v, --verbose        details: the unit of each instance's source file (info), and each face of\n"
    "                       exact geometry that could not be built, with where and why\n"
    "  --skip-hidden        leave out the elements the file marks hidden or removed\n"
    "  -h, --help           this help; 'quarn help COMMAND' for a command\n"
    "  --version            the program's version\n"
    "\n"
    "exit status: 0 success, 1 a file was refused (or, for check, does not conform), 2 usage error\n";

const char* const InfoHelp =
    "usage: quarn info FILE [--json]\n"
    "\n"
    "Reads FILE, transfers it into a document model and prints its length unit, the assembly tree\n"
    "(instance names and placements), the parts with their triangle sets (triangles, points, colour,\n"
    "appearance), the totals and the world-space bounding box, in the model's unit.\n"
    "\n"
    "  --json       print the summary as JSON instead: one object, or for a PDF an array with one object\n"
    "               per PRC stream. A refused file gives {\"ok\": false, \"error\": REASON}.\n"
    "  --stream N   of a PDF, the N-th PRC stream only\n"
    "\n"
    "For a PDF, the text report first lists its PRC streams: page, annotation, object, size and whether\n"
    "it reads.\n";

const char* const ConvertHelp =
    "usage: quarn convert FILE OUT [OPTIONS]\n"
    "       quarn convert FILE... -o DIR --format glb|gltf|stl|obj|html [OPTIONS]\n"
    "\n"
    "Reads FILE and writes its model to OUT, in the format its extension (or --format) names:\n"
    "  .glb, .gltf   glTF 2.0 (a .gltf comes with a .bin beside it): a node per instance with its\n"
    "                transformation, one mesh per part shared by its instances, PBR materials, normals;\n"
    "                in metres with +Y up (a root node scales and turns the model)\n"
    "  .stl          binary STL, every triangle placed in world space, with facet normals\n"
    "  .obj          Wavefront OBJ with its .mtl materials: an object per placed part, normals\n"
    "  .html         one web page that shows the model in any browser, offline, with its assembly tree\n"
    "  .step, .stp   STEP AP214: the assembly structure with names, placements and colours, each part\n"
    "                from its exact geometry (B-rep) or, without one, its triangles as faceted shells,\n"
    "                in the model's length unit\n"
    "FILE '-' reads standard input; OUT '-' writes GLB (or, with --format stl, STL) to standard output.\n"
    "For a PDF with several PRC streams, OUT holds one root node per stream (named after its page and\n"
    "annotation); a stream that cannot be read is skipped with a warning.\n"
    "\n"
    "  --unit mm|cm|m|in|ft   the output's length unit (default: metres for glTF and HTML, the file's\n"
    "                         own unit for STL and OBJ)\n"
    "  --up z|y               y: turn the model's +Z up into +Y up (the default for glTF and HTML);\n"
    "                         z: keep the source axes (the default for STL and OBJ)\n"
    "  --no-normals           write no normals\n"
    "  --stream N             of a PDF, convert the N-th PRC stream only\n"
    "  --strict               fail on the first PRC stream of a PDF that cannot be read\n"
    "  -o, --output DIR       batch: write one file per input into DIR, named after the input\n"
    "  --format FORMAT        the output format: glb, gltf, stl, obj or html\n"
    "\n"
    "Exit status 1 when nothing could be written (a batch: when any file failed).\n";

const char* const CheckHelp =
    "usage: quarn check FILE\n"
    "\n"
    "Reads FILE and reports, for every section of every file structure, how many bits were left after\n"
    "its entity. Bits left that hold a 1 (the reading went out of step) and a failed read are errors,\n"
    "named with the section and the entity where reading ended; whole zero bytes after the entity are\n"
    "reported as padding. Exit status 1 when there is an error.\n";

int Usage(const std::string& message, const char* help)
{
  std::fprintf(stderr, "quarn: %s\n\n%s", message.c_str(), help);
  return ExitUsage;
}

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
};

// The value of an option given as "--name VALUE" or "--name=VALUE"; none when `argument` is not it.
// Raises the usage error (as its status) when the value is missing.
std::optional<std::string> OptionValue(int argc, char** argv, int& i, const std::string& argument, const char* name,
                                       std::optional<int>& status)
{
  const std::string prefix = std::string(name) + "=";
  if (argument.rfind(prefix, 0) == 0) {
    return argument.substr(prefix.size());
  }
  if (argument != name) {
    return std::nullopt;
  }
  if (i + 1 >= argc) {
    status = Usage(std::string(name) + " needs a value", GeneralHelp);
    return std::string();
  }
  return std::string(argv[++i]);
}

// The options of convert that take a value (and --stream); true when `argument` is one of them.
bool ConvertOption(int argc, char** argv, int& i, const std::string& argument, Arguments& arguments,
                   std::optional<int>& status)
{
  if (const auto value = OptionValue(argc, argv, i, argument, "--unit", status)) {
    arguments.export_options.unit = QuarnTool_UnitOfName(*value);
    if (!status && !arguments.export_options.unit) {
      status = Usage("--unit takes mm, cm, m, in or ft, not " + *value, ConvertHelp);
    }
  } else if (const auto axis = OptionValue(argc, argv, i, argument, "--up", status)) {
    if (*axis == "y" || *axis == "z") {
      arguments.export_options.y_up = *axis == "y";
    } else if (!status) {
      status = Usage("--up takes z or y, not " + *axis, ConvertHelp);
    }
  } else if (const auto format = OptionValue(argc, argv, i, argument, "--format", status)) {
    arguments.format = QuarnTool_FormatOfName(*format);
    if (!status && !arguments.format) {
      status = Usage("--format takes glb, gltf, stl, obj or html, not " + *format, ConvertHelp);
    }
  } else if (const auto dir =
                 OptionValue(argc, argv, i, argument == "-o" ? "--output" : argument, "--output", status)) {
    arguments.output_dir = *dir;
  } else if (const auto number = OptionValue(argc, argv, i, argument, "--stream", status)) {
    char* end = nullptr;
    const unsigned long long n = std::strtoull(number->c_str(), &end, 10);
    if (!status && (number->empty() || *end != '\0' || n == 0 || (*number)[0] == '-')) {
      status = Usage("--stream takes a stream number from 1, not " + *number, GeneralHelp);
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
  std::optional<int> status;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (options && argument == "--") {
      options = false;
    } else if (options && (argument == "-h" || argument == "--help")) {
      arguments.help = true;
    } else if (options && (argument == "-q" || argument == "--quiet")) {
      arguments.settings.quiet = true;
    } else if (options && (argument == "-v" || argument == "--verbose")) {
      arguments.settings.verbose = true;
    } else if (options && (argument == "--deflection" || argument == "--angle" ||
                           argument.rfind("--deflection=", 0) == 0 || argument.rfind("--angle=", 0) == 0)) {
      const bool angle = argument.rfind("--angle", 0) == 0;
      const std::string option = angle ? "--angle" : "--deflection";
      std::string value;
      if (argument == option) {
        if (i + 1 >= argc) {
          return Usage(option + " needs a number", GeneralHelp);
        }
        value = argv[++i];
      } else {
        value = argument.substr(option.size() + 1);
      }
      char* end = nullptr;
      const double number = std::strtod(value.c_str(), &end);
      if (value.empty() || *end != '\0' || !std::isfinite(number) || !(number > 0) || (angle && number > 90)) {
        return Usage(option + (angle ? " takes degrees above 0 and up to 90, not " : " takes a positive number, not ") +
                         value,
                     GeneralHelp);
      }
      arguments.settings.reader_settings.emplace_back(angle ? "mesh_angle" : "mesh_deflection", value);
    } else if (options && (argument == "--threads" || argument.rfind("--threads=", 0) == 0)) {
      std::string count;
      if (argument == "--threads") {
        if (i + 1 >= argc) {
          return Usage("--threads needs a count", GeneralHelp);
        }
        count = argv[++i];
      } else {
        count = argument.substr(std::strlen("--threads="));
      }
      if (count.empty() || count.size() > 3 || count.find_first_not_of("0123456789") != std::string::npos) {
        return Usage("--threads takes a count from 0 (every core) to 256, not " + count, GeneralHelp);
      }
      arguments.settings.reader_settings.emplace_back("threads", count);
    } else if (options && argument == "--skip-hidden") {
      arguments.settings.reader_settings.emplace_back("read_hidden_elements", "false");
    } else if (options && argument == "--refuse-compressed") {
      arguments.settings.reader_settings.emplace_back("read_compressed_tessellations", "false");
    } else if (options && argument == "--json") {
      arguments.json = true;
    } else if (options && (argument == "--geometry" || argument.rfind("--geometry=", 0) == 0)) {
      std::string mode;
      if (argument == "--geometry") {
        if (i + 1 >= argc) {
          return Usage("--geometry needs tessellation, exact or auto", GeneralHelp);
        }
        mode = argv[++i];
      } else {
        mode = argument.substr(std::strlen("--geometry="));
      }
      if (mode != "tessellation" && mode != "exact" && mode != "auto") {
        return Usage("--geometry takes tessellation, exact or auto, not " + mode, GeneralHelp);
      }
      arguments.settings.geometry = mode;
    } else if (options && argument == "--plugin-dir") {
      if (i + 1 >= argc) {
        return Usage("--plugin-dir needs a directory", GeneralHelp);
      }
      arguments.settings.plugin_dirs.push_back(argv[++i]);
    } else if (options && argument.rfind("--plugin-dir=", 0) == 0) {
      arguments.settings.plugin_dirs.push_back(argument.substr(std::strlen("--plugin-dir=")));
    } else if (options && argument == "--version") {
      arguments.version = true;
    } else if (options && argument == "--no-normals") {
      arguments.export_options.normals = false;
    } else if (options && argument == "--strict") {
      arguments.strict = true;
    } else if (options && ConvertOption(argc, argv, i, argument, arguments, status)) {
      if (status) {
        return status;
      }
    } else if (options && argument.size() > 1 && argument[0] == '-') {
      return Usage("unknown option " + argument, GeneralHelp);
    } else if (arguments.command.empty()) {
      arguments.command = argument;
    } else {
      arguments.operands.push_back(argument);
    }
  }
  return std::nullopt;
}

void ReportRefusal(const QuarnTool_Outcome& outcome)
{
  if (!outcome.error_logged) {
    std::fprintf(stderr, "quarn: %s: refused: %s\n", outcome.label.c_str(), outcome.error.c_str());
  }
}

// Reads every stream of the input; figures are made for the outcomes that succeeded (a model that
// cannot be walked within the limits is a refusal too). `strict` stops at the first refusal.
struct Read {
  QuarnTool_Outcome outcome;
  std::optional<QuarnTool_Figures> figures;
};

std::vector<Read> ReadAll(QuarnTool_Session& session, const QuarnTool_Input& input, bool transfer, bool report = true,
                          bool strict = false, bool figures = true)
{
  std::vector<Read> reads;
  for (const QuarnTool_Stream& stream : input.Streams()) {
    Read read;
    read.outcome = session.Read(stream, transfer);
    if (read.outcome.ok && transfer && figures) {
      try {
        read.figures = QuarnTool_Figures::Of(read.outcome.model);
      } catch (const std::exception& error) {
        read.outcome.ok = false;
        read.outcome.error = error.what();
      }
    }
    if (!read.outcome.ok && report) {
      ReportRefusal(read.outcome);
    }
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
    out << "  " << (i + 1) << ": page " << stream.page << ", annotation " << stream.annotation << ", object "
        << stream.object << ", " << Bytes(stream.bytes) << ", ";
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
  std::vector<Read> reads = ReadAll(session, input, true);
  bool refused = false;
  QuarnTool_JsonWriter writer(std::cout);
  if (json && input.IsPdf()) {
    writer.BeginArray();
  }
  if (!json && input.IsPdf()) {
    PrintStreams(std::cout, input, reads);
  }
  for (std::size_t i = 0; i < reads.size(); ++i) {
    const Read& read = reads[i];
    refused = refused || !read.outcome.ok;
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
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One conversion: reads the input and writes what could be read. Returns the status; `summary` gets the
// result line.
struct Converted {
  bool ok = false;
  std::string message; // the reason, or what was written
};

Converted ConvertOne(QuarnTool_Session& session, const QuarnTool_Input& input, const std::string& inputName,
                     const std::string& out, QuarnTool_Format format, const Arguments& arguments)
{
  Converted result;
  // The writer makes the figures it needs itself: none are made here.
  std::vector<Read> reads = ReadAll(session, input, true, true, arguments.strict, false);
  std::vector<QuarnTool_NamedModel> models;
  std::size_t skipped = 0;
  for (std::size_t i = 0; i < reads.size(); ++i) {
    if (!reads[i].outcome.ok) {
      if (arguments.strict || !input.IsPdf() || input.Streams().size() == 1) {
        result.message = "nothing written to " + out + ": " + reads[i].outcome.error;
        return result;
      }
      ++skipped;
      std::fprintf(stderr, "quarn: warning: skipping %s\n", reads[i].outcome.label.c_str());
      continue;
    }
    const QuarnTool_Stream& stream = input.Streams()[i];
    const std::string name =
        input.IsPdf() ? "page " + std::to_string(stream.page) + ", annotation " + std::to_string(stream.annotation)
                      : BaseName(inputName);
    models.push_back({name, reads[i].outcome.model});
  }
  if (models.empty()) {
    result.message = "nothing written to " + out + ": no PRC stream could be read";
    return result;
  }
  if (QuarnTool_IsStepPath(out)) {
    try {
      const QuarnTool_StepFigures written = QuarnTool_WriteStep(models, out);
      result.ok = true;
      result.message = "wrote " + out + ": " + std::to_string(written.parts) + " parts (" +
                       std::to_string(written.exact_parts) + " from exact geometry, " +
                       std::to_string(written.faceted_parts) + " faceted), " + std::to_string(written.instances) +
                       " instances, " + std::to_string(written.faces) + " faces";
    } catch (const QuarnTool_Error& error) {
      result.message = error.what();
    }
    return result;
  }
  try {
    QuarnTool_ExportOptions options = arguments.export_options;
    options.title = BaseName(inputName);
    const QuarnTool_ExportFigures written = QuarnTool_Export(models, out, format, options);
    result.ok = true;
    result.message = "wrote " + out + ": " + std::to_string(written.nodes) + " nodes, " +
                     std::to_string(written.meshes) + " meshes, " + std::to_string(written.materials) + " materials, " +
                     std::to_string(written.triangles) + " triangles";
    if (skipped > 0) {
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
  auto input = std::make_unique<QuarnTool_Input>(path);
  if (stream > 0) {
    input->SelectStream(stream);
  }
  return input;
}

int Convert(QuarnTool_Session& session, const Arguments& arguments)
{
  const std::string& in = arguments.operands[0];
  const std::string& out = arguments.operands[1];
  const std::optional<QuarnTool_Format> format = arguments.format ? arguments.format
                                                 : out == "-"     ? QuarnTool_Format::Glb
                                                                  : QuarnTool_FormatOfPath(out);
  const std::unique_ptr<QuarnTool_Input> input = OpenInput(in, arguments.stream);
  // A STEP output has no mesh format: ConvertOne writes it by its extension.
  const Converted converted = ConvertOne(session, *input, in, out, format.value_or(QuarnTool_Format::Glb), arguments);
  if (!converted.ok) {
    std::fprintf(stderr, "quarn: %s\n", converted.message.c_str());
    return ExitRefused;
  }
  if (!arguments.settings.quiet && out != "-") {
    std::cout << converted.message << "\n";
  }
  return ExitOk;
}

// The output file of a batch's input: DIR/NAME.EXT, NAME the input's name without its extension.
std::string BatchOutput(const std::string& dir, const std::string& in, QuarnTool_Format format)
{
  std::string name = BaseName(in);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) {
    name.resize(dot);
  }
  return (std::filesystem::path(dir) / (name + QuarnTool_FormatExtension(format))).string();
}

// Converts every input into the directory; one bar over the whole batch, one result line per file.
int ConvertBatch(QuarnTool_Session& session, const Arguments& arguments)
{
  const QuarnTool_Format format = *arguments.format;
  std::error_code error;
  std::filesystem::create_directories(arguments.output_dir, error);
  if (error || !std::filesystem::is_directory(arguments.output_dir)) {
    std::fprintf(stderr, "quarn: cannot write into %s: %s\n", arguments.output_dir.c_str(),
                 error ? error.message().c_str() : "it is not a directory");
    return ExitRefused;
  }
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
  std::size_t failed = 0;
  const std::size_t total = arguments.operands.size();
  for (std::size_t k = 0; k < total; ++k) {
    const std::string& in = arguments.operands[k];
    if (bar) {
      constexpr std::size_t Width = 40;
      const std::size_t filled = k * Width / total;
      std::fprintf(stderr, "\r\033[Kconverting [%s%s] %zu/%zu %s", std::string(filled, '#').c_str(),
                   std::string(Width - filled, '.').c_str(), k + 1, total, BaseName(in).c_str());
      std::fflush(stderr);
    }
    const std::string out = BatchOutput(arguments.output_dir, in, format);
    Converted converted;
    try {
      const std::unique_ptr<QuarnTool_Input> input = OpenInput(in, arguments.stream);
      converted = ConvertOne(session, *input, in, out, format, arguments);
    } catch (const QuarnTool_Error& e) {
      converted.message = e.what();
    }
    if (bar) {
      std::fputs("\r\033[K", stderr);
    }
    if (converted.ok) {
      if (!arguments.settings.quiet) {
        std::cout << "ok      " << in << " -> " << converted.message.substr(std::strlen("wrote ")) << "\n";
        std::cout.flush();
      }
    } else {
      ++failed;
      std::cout << "FAILED  " << in << ": " << converted.message << "\n";
      std::cout.flush();
    }
  }
  if (!arguments.settings.quiet) {
    std::cout << (total - failed) << " of " << total << " files converted\n";
  }
  return failed == 0 ? ExitOk : ExitRefused;
}

int Check(QuarnTool_Session& session, const QuarnTool_Input& input)
{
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
  const char* help;
  std::size_t operands;
};
const Command Commands[] = {{"info", InfoHelp, 1}, {"convert", ConvertHelp, 2}, {"check", CheckHelp, 1}};

const Command* FindCommand(const std::string& name)
{
  const auto* command =
      std::find_if(std::begin(Commands), std::end(Commands), [&](const Command& c) { return name == c.name; });
  return command == std::end(Commands) ? nullptr : command;
}

// The usage errors of convert's operands and options; none when they are sound.
std::optional<int> CheckConvert(Arguments& arguments)
{
  const bool batch = !arguments.output_dir.empty();
  if (batch) {
    if (arguments.operands.empty()) {
      return Usage("convert -o DIR needs at least one input file", ConvertHelp);
    }
    if (!arguments.format) {
      return Usage("convert -o DIR needs --format glb|gltf|stl|obj|html", ConvertHelp);
    }
    if (std::count(arguments.operands.begin(), arguments.operands.end(), "-") > 0) {
      return Usage("a batch cannot read standard input: name the files", ConvertHelp);
    }
    return std::nullopt;
  }
  if (arguments.operands.size() != 2) {
    return Usage("convert takes a file and an output (or files, -o DIR and --format)", ConvertHelp);
  }
  const std::string& out = arguments.operands[1];
  const std::optional<QuarnTool_Format> format = arguments.format ? arguments.format
                                                 : out == "-"     ? QuarnTool_Format::Glb
                                                                  : QuarnTool_FormatOfPath(out);
  if (!format && QuarnTool_IsStepPath(out)) {
    return std::nullopt; // STEP: written by Open CASCADE's writer, not by the mesh exporters
  }
  if (!format) {
    return Usage("cannot write " + out + ": the output's extension must be .glb, .gltf, .stl, .obj, .html or .step " +
                     "(or name the format with --format)",
                 ConvertHelp);
  }
  if (out == "-" && !QuarnTool_CanWriteToStandardOutput(*format)) {
    return Usage(std::string("cannot write ") + QuarnTool_FormatName(*format) +
                     " to standard output: it is more than one file (glb and stl can be)",
                 ConvertHelp);
  }
  if (*format == QuarnTool_Format::Html && !QuarnTool_HasHtmlViewer()) {
    return Usage("this quarn was built without the HTML viewer (run scripts/setup, then build again)", ConvertHelp);
  }
  return std::nullopt;
}

int Run(int argc, char** argv)
{
  Arguments arguments;
  if (const std::optional<int> status = Parse(argc, argv, arguments)) {
    return *status;
  }
  if (arguments.version) {
    std::printf("quarn %s\n", QUARN_VERSION);
    return ExitOk;
  }
  if (arguments.command == "help") {
    if (arguments.operands.empty()) {
      std::fputs(GeneralHelp, stdout);
      return ExitOk;
    }
    const Command* command = FindCommand(arguments.operands[0]);
    if (!command || arguments.operands.size() > 1) {
      return Usage("help takes one of info, convert, check", GeneralHelp);
    }
    std::fputs(command->help, stdout);
    return ExitOk;
  }
  if (arguments.command.empty()) {
    if (arguments.help) {
      std::fputs(GeneralHelp, stdout);
      return ExitOk;
    }
    return Usage("no command given", GeneralHelp);
  }
  const Command* command = FindCommand(arguments.command);
  if (!command) {
    return Usage("unknown command " + arguments.command, GeneralHelp);
  }
  if (arguments.help) {
    std::fputs(command->help, stdout);
    return ExitOk;
  }
  const bool convert = arguments.command == "convert";
  if (convert) {
    if (const std::optional<int> status = CheckConvert(arguments)) {
      return *status;
    }
  } else if (arguments.operands.size() != command->operands) {
    return Usage(arguments.command + " takes one file", command->help);
  } else if (!arguments.output_dir.empty() || arguments.format || arguments.strict || arguments.export_options.unit ||
             arguments.export_options.y_up || !arguments.export_options.normals) {
    return Usage("the options of convert go with convert only", command->help);
  }
  if (arguments.json && arguments.command != "info") {
    return Usage("--json goes with info only", command->help);
  }

  const bool batch = convert && !arguments.output_dir.empty();
  arguments.settings.progress = !batch && !arguments.settings.quiet && isatty(STDERR_FILENO);
  // The session holds the plug-ins: it outlives every model read through them.
  QuarnTool_Session session(arguments.settings);
  try {
    if (batch) {
      return ConvertBatch(session, arguments);
    }
    if (convert) {
      return Convert(session, arguments);
    }
    const std::unique_ptr<QuarnTool_Input> input = OpenInput(arguments.operands[0], arguments.stream);
    if (arguments.command == "info") {
      return Info(session, *input, arguments.json);
    }
    return Check(session, *input);
  } catch (const QuarnTool_Error& error) {
    std::fprintf(stderr, "quarn: %s\n", error.what());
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
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("quarn: out of memory\n", stderr);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quarn: %s\n", error.what());
  }
  return ExitRefused;
}
