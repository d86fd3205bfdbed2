#pragma once
// The formats quarn writes, one row each: what `convert`, the batch, the help and QuarnTool_Export know
// of a format comes from its row, so that a new format is one row and one writer.

#include <QuarnTool_Export.hxx>

#include <array>
#include <string>
#include <vector>

namespace quarn::tool {

// The length unit and axes of a format's files when the options name none.
enum class QuarnTool_DefaultFrame {
  MetresYUp, // glTF's: metres, +Y up (a root node scales and turns the model)
  Model,     // the first model's unit and axes
  Fixed,     // the model's unit and axes always: the unit and axis options do not apply
};

// What of a model a format's files hold.
enum QuarnTool_ModelParts : unsigned {
  QuarnTool_AssemblyTree = 1u << 0,  // a node per instance, with its name and placement
  QuarnTool_Triangles = 1u << 1,     // the triangle sets (faceted shells, for STEP parts without exact geometry)
  QuarnTool_Normals = 1u << 2,       // normals, unless the options say none
  QuarnTool_Appearances = 1u << 3,   // colours and materials
  QuarnTool_ExactGeometry = 1u << 4, // B-rep, where the model has some
  QuarnTool_Annotations = 1u << 6,   // markups drawn, texts as glyphs, and saved views as cameras (not with --no-pmi)
  QuarnTool_LinesAndPoints = 1u << 5 // polyline sets and point sets (STEP: the polylines, as curves)
};

struct QuarnTool_FormatInfo;

// One file (or set of files) to write.
struct QuarnTool_ExportJob {
  const QuarnTool_FormatInfo& format;
  const std::vector<QuarnTool_NamedModel>& models;
  const std::string& path;
  const QuarnTool_ExportOptions& options;
};

struct QuarnTool_FormatInfo {
  QuarnTool_Format format;
  const char* name; // as --format takes it
  // The first is the one a batch gives its files and the messages name; the second may be null.
  std::array<const char*, 2> extensions;
  // The kind the help names the format by. Rows of one family stand together; the first row's title and
  // help describe them all (the others have none).
  const char* family;
  const char* title; // in the general help's list: "glTF 2.0"
  const char* help;  // in convert's help: what the files hold, in one paragraph
  bool binary;
  // One file written front to back, so it can go to a pipe (path "-"); there a .gltf holds its buffer
  // and pictures as data URIs and an OBJ comes without its .mtl and pictures.
  bool to_standard_output;
  bool by_format_option; // offered by --format, and so by the batch; otherwise chosen by extension alone
  QuarnTool_DefaultFrame frame;
  unsigned parts; // QuarnTool_ModelParts
  // Whether this build can write the format (null: always), and why not when it cannot.
  bool (*available)();
  const char* unavailable;
  // Writes the job; raises QuarnTool_Error as QuarnTool_Export says.
  QuarnTool_ExportFigures (*write)(const QuarnTool_ExportJob& job);
};

// Every format, in the order the help lists them.
const std::vector<QuarnTool_FormatInfo>& QuarnTool_Formats();
const QuarnTool_FormatInfo& QuarnTool_FormatInfoOf(QuarnTool_Format format);

// Words in a list: ({"a", "b", "c"}, ", ", " or ") gives "a, b or c".
std::string QuarnTool_Listed(const std::vector<std::string>& words, const std::string& separator,
                             const std::string& last);

} // namespace quarn::tool
