// quarn: reads, inspects, checks and converts 3D files through the host's reader plug-ins.

#include <QuarnTool_Export.hxx>
#include <QuarnTool_Figures.hxx>
#include <QuarnTool_Json.hxx>
#include <QuarnTool_Report.hxx>
#include <QuarnTool_Session.hxx>
#include <QuarnTool_Step.hxx>

#include <cstdio>
#include <cstring>
#include <iostream>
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
    "  convert FILE OUT     writes OUT as glTF 2.0 (.glb, .gltf), STL (.stl), OBJ (.obj) or STEP (.step)\n"
    "  check FILE           how every section of every file structure was read (for PRC writers)\n"
    "\n"
    "options:\n"
    "  --plugin-dir DIR     look for reader plug-ins in DIR first (repeatable); then in the directories of\n"
    "                       QUARN_PLUGIN_PATH (colon-separated), then next to the program\n"
    "  --geometry MODE      tessellation: the file's own meshes only; exact: meshes made from the exact\n"
    "                       geometry (B-rep) wherever there is some; auto (default): the file's meshes,\n"
    "                       and meshes of the exact geometry for parts that have none\n"
    "  -q, --quiet          no progress bar and no report of what was written\n"
    "  -h, --help           this help; 'quarn COMMAND --help' for a command\n"
    "\n"
    "exit status: 0 success, 1 a file was refused (or, for check, does not conform), 2 usage error\n";

const char* const InfoHelp =
    "usage: quarn info FILE [--json]\n"
    "\n"
    "Reads FILE, transfers it into a document model and prints the assembly tree (instance names and\n"
    "placements), the parts with their triangle sets (triangles, points, colour, appearance), the totals\n"
    "and the world-space bounding box.\n"
    "\n"
    "  --json   print the summary as JSON instead: one object, or for a PDF an array with one object per\n"
    "           PRC stream. A refused file gives {\"ok\": false, \"error\": REASON}.\n";

const char* const ConvertHelp =
    "usage: quarn convert FILE OUT\n"
    "\n"
    "Reads FILE and writes its model to OUT, in the format its extension names:\n"
    "  .glb, .gltf   glTF 2.0 (a .gltf comes with a .bin beside it): a node per instance with its\n"
    "                transformation, one mesh per part shared by its instances, PBR materials\n"
    "  .stl          binary STL, every triangle placed in world space\n"
    "  .obj          Wavefront OBJ with its .mtl materials\n"
    "  .step, .stp   STEP AP214: the assembly structure with names, placements and colours, each part\n"
    "                from its exact geometry (B-rep) or, without one, its triangles as faceted shells,\n"
    "                in the model's length unit\n"
    "For a PDF with several PRC streams, OUT holds one root node per stream.\n";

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
};

// Options may stand anywhere; "--" ends them.
std::optional<int> Parse(int argc, char** argv, Arguments& arguments)
{
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (options && argument == "--") {
      options = false;
    } else if (options && (argument == "-h" || argument == "--help")) {
      arguments.help = true;
    } else if (options && (argument == "-q" || argument == "--quiet")) {
      arguments.settings.quiet = true;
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
// cannot be walked within the limits is a refusal too).
struct Read {
  QuarnTool_Outcome outcome;
  std::optional<QuarnTool_Figures> figures;
};

std::vector<Read> ReadAll(QuarnTool_Session& session, const QuarnTool_Input& input, bool transfer)
{
  std::vector<Read> reads;
  for (const QuarnTool_Stream& stream : input.Streams()) {
    Read read;
    read.outcome = session.Read(stream, transfer);
    if (read.outcome.ok && transfer) {
      try {
        read.figures = QuarnTool_Figures::Of(read.outcome.model);
      } catch (const std::exception& error) {
        read.outcome.ok = false;
        read.outcome.error = error.what();
      }
    }
    if (!read.outcome.ok) {
      ReportRefusal(read.outcome);
    }
    reads.push_back(std::move(read));
  }
  return reads;
}

int Info(QuarnTool_Session& session, const QuarnTool_Input& input, bool json)
{
  std::vector<Read> reads = ReadAll(session, input, true);
  bool refused = false;
  QuarnTool_JsonWriter writer(std::cout);
  if (json && input.IsPdf()) {
    writer.BeginArray();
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
      QuarnTool_PrintSummary(std::cout, read.outcome, figures);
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

int Convert(QuarnTool_Session& session, const QuarnTool_Input& input, const std::string& out, bool quiet)
{
  std::vector<Read> reads = ReadAll(session, input, true);
  std::vector<QuarnTool_NamedModel> models;
  std::size_t triangles = 0;
  for (std::size_t i = 0; i < reads.size(); ++i) {
    if (!reads[i].outcome.ok) {
      std::fprintf(stderr, "quarn: nothing written to %s\n", out.c_str());
      return ExitRefused;
    }
    triangles += reads[i].figures->triangles;
    const std::string name = input.IsPdf() ? "PRC stream " + std::to_string(i + 1) : BaseName(reads[i].outcome.label);
    models.push_back({name, reads[i].outcome.model});
  }
  if (QuarnTool_IsStepPath(out)) {
    try {
      const QuarnTool_StepFigures written = QuarnTool_WriteStep(models, out);
      if (!quiet) {
        std::cout << "wrote " << out << ": " << written.parts << " parts (" << written.exact_parts
                  << " from exact geometry, " << written.faceted_parts << " faceted), " << written.instances
                  << " instances, " << written.faces << " faces\n";
      }
    } catch (const QuarnTool_Error& error) {
      std::fprintf(stderr, "quarn: %s\n", error.what());
      return ExitRefused;
    }
    return ExitOk;
  }
  try {
    const QuarnTool_ExportFigures written = QuarnTool_Export(models, out);
    if (triangles == 0) {
      std::fprintf(stderr, "quarn: warning: the model has no triangles: %s holds no geometry\n", out.c_str());
    }
    if (!quiet) {
      std::cout << "wrote " << out << ": " << written.nodes << " nodes, " << written.meshes << " meshes, "
                << written.materials << " materials, " << written.triangles << " triangles\n";
    }
  } catch (const QuarnTool_Error& error) {
    std::fprintf(stderr, "quarn: %s\n", error.what());
    return ExitRefused;
  }
  return ExitOk;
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

int Run(int argc, char** argv)
{
  Arguments arguments;
  if (const std::optional<int> status = Parse(argc, argv, arguments)) {
    return *status;
  }
  const struct {
    const char* name;
    const char* help;
    std::size_t operands;
  } commands[] = {{"info", InfoHelp, 1}, {"convert", ConvertHelp, 2}, {"check", CheckHelp, 1}};
  if (arguments.command.empty()) {
    if (arguments.help) {
      std::fputs(GeneralHelp, stdout);
      return ExitOk;
    }
    return Usage("no command given", GeneralHelp);
  }
  const auto* command = std::find_if(std::begin(commands), std::end(commands),
                                     [&](const auto& c) { return arguments.command == c.name; });
  if (command == std::end(commands)) {
    return Usage("unknown command " + arguments.command, GeneralHelp);
  }
  if (arguments.help) {
    std::fputs(command->help, stdout);
    return ExitOk;
  }
  if (arguments.operands.size() != command->operands) {
    return Usage(arguments.command + " takes " + (command->operands == 1 ? "one file" : "a file and an output"),
                 command->help);
  }
  if (arguments.json && arguments.command != "info") {
    return Usage("--json goes with info only", command->help);
  }
  if (arguments.command == "convert" && QuarnTool_ExportFormatOf(arguments.operands[1]).empty() &&
      !QuarnTool_IsStepPath(arguments.operands[1])) {
    return Usage("cannot write " + arguments.operands[1] +
                     ": the output's extension must be .glb, .gltf, .stl, .obj or .step",
                 ConvertHelp);
  }

  arguments.settings.progress = !arguments.settings.quiet && isatty(STDERR_FILENO);
  // The session holds the plug-ins: it outlives every model read through them.
  QuarnTool_Session session(arguments.settings);
  try {
    const QuarnTool_Input input(arguments.operands[0]);
    if (arguments.command == "info") {
      return Info(session, input, arguments.json);
    }
    if (arguments.command == "convert") {
      return Convert(session, input, arguments.operands[1], arguments.settings.quiet);
    }
    return Check(session, input);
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
