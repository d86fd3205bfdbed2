/*
 * Checks a request's output, options and input against each other and words the refusal when they
 * do not fit. Nothing is printed here: each check hands its reason back as text, and an empty text
 * means no objection. QuarnTool_UsageText turns such a reason into the full message.
 */
#include <QuarnTool_Usage.hxx>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace quarn::tool {

std::string QuarnTool_UsageText(const std::string& message, const std::string& command)
{
  return "quarn: " + message + "\nquarn: see 'quarn help" + (command.empty() ? "" : " " + command) + "'\n";
}

// A null result has two meanings, told apart by `why`: empty when no format is known, filled when
// the option and the extension disagree.
const QuarnTool_FormatInfo* QuarnTool_OutputFormatOf(const std::optional<QuarnTool_Format>& option,
                                                     const std::string& out, std::string& why)
{
  // Cleared first, so that text left from an earlier call is not taken for a disagreement.
  why.clear();
  if (out == "-") {
    // The default is whatever stands first in the format table, so the table's order matters.
    return option ? &QuarnTool_FormatInfoOf(*option) : &QuarnTool_Formats().front();
  }
  const std::string extension = std::filesystem::path(out).extension().string();
  const std::optional<QuarnTool_Format> byPath = QuarnTool_FormatOfPath(out);
  if (!option) {
    return byPath ? &QuarnTool_FormatInfoOf(*byPath) : nullptr;
  }
  const QuarnTool_FormatInfo& chosen = QuarnTool_FormatInfoOf(*option);
  // The option is set here, so an unknown extension (`byPath` empty) never equals it. With STL
  // chosen, "model" passes, while "model.obj" is refused.
  if (extension.empty() || byPath == option) {
    return &chosen;
  }
  // An extension of another format, or of none: writing --format's bytes under it would mislead.
  why = "--format " + std::string(chosen.name) + " and the output " + out + " disagree: " +
        (byPath ? "its extension " + extension + " is " + QuarnTool_FormatInfoOf(*byPath).name + "'s"
                : "its extension " + extension + " is no format's") +
        "; name it " + std::filesystem::path(out).replace_extension(chosen.extensions[0]).string() +
        " or leave out --format";
  return nullptr;
}

std::string QuarnTool_InapplicableMeshOptions(const QuarnTool_Settings& settings)
{
  if (settings.geometry != "tessellation") {
    return {};
  }
  // Only the first of the two settings found is reported.
  for (const auto& [name, value] : settings.reader_settings) {
    if (name == "mesh_deflection" || name == "mesh_angle") {
      return std::string(name == "mesh_angle" ? "--angle" : "--deflection") +
             " sets the meshes made from exact geometry, which --geometry tessellation does not make";
    }
  }
  return {};
}

std::string QuarnTool_InapplicableStream(const QuarnTool_Input& input, std::size_t stream)
{
  // Stream 0 stands for no --stream given.
  if (stream == 0 || input.IsPdf()) {
    return {};
  }
  const std::string name = input.Streams().empty() ? std::string("the input") : input.Streams().front().label;
  return "--stream picks a PRC stream of a PDF, and " + name + " is a PRC file, not a PDF";
}

std::string QuarnTool_BinaryToTerminal(const QuarnTool_FormatInfo& format, const std::string& out, bool terminal)
{
  if (out != "-" || !terminal || !format.binary) {
    return {};
  }
  std::string name = format.name;
  // The cast to unsigned char matters: std::toupper is undefined for negative values other than
  // EOF.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return name + " is binary and standard output is a terminal: redirect it to a file or a pipe";
}

} // namespace quarn::tool
