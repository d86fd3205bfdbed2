#pragma once
// The format table in the words quarn's help and messages use: the lists they name formats by, each
// built from the rows, so that a new row shows in the help and the messages by itself.

#include <string>
#include <vector>

namespace quarn::tool {

struct QuarnTool_FormatWords {
  std::vector<std::string> offered;    // the names --format takes
  std::vector<std::string> extensions; // each format's first extension
  std::vector<std::string> piped;      // the names of the formats that can go to standard output
  std::vector<std::string> titled;     // per family: "glTF 2.0 (.glb, .gltf)"
  std::vector<std::string> described;  // per family: its paragraph of convert's help, lines ended
  std::vector<std::string> metres;     // the families in metres with +Y up by default
  std::vector<std::string> model;      // the families in the model's own unit and axes by default
  // What standard output takes: "GLB (or, with --format stl, STL)".
  std::string piped_help;

  static const QuarnTool_FormatWords& Get();
};

// `text` after `lead`, its words wrapped at the help's 99 columns, the line ended; the lines after the
// first are indented as far as `lead` is long.
std::string QuarnTool_Wrapped(const std::string& lead, const std::string& text);

} // namespace quarn::tool
