/*
 * Keeps one static table with a row per output format and answers questions about a format by
 * searching it: by enum value, by name or by a path's extension. Each search walks the rows in
 * table order and stops at the first match. A format's writer is reached through the function
 * pointer in its row. The STEP row's writer stands at the end: it hands the job on and turns the
 * counts it gets back into a summary and a warning.
 */
#include <QuarnTool_Formats.hxx>

#include <QuarnTool_Html.hxx>
#include <QuarnTool_Step.hxx>
#include <QuarnTool_Writers.hxx>

#include <Base_FileFormatRecognizer.hxx>

#include <algorithm>

namespace quarn::tool {

namespace {

// The paragraphs of convert's help, wrapped where it is printed.
const char GltfHelp[] = "glTF 2.0 (a .gltf comes with a .bin beside it): a node per instance with its transformation, "
                        "one mesh per item of a part (triangles, lines, points) shared by its instances, PBR "
                        "materials, normals; in metres with +Y up (a root node scales and turns the model)";
const char StlHelp[] = "binary STL, every triangle placed in world space, with facet normals (no lines or points)";
const char ObjHelp[] = "Wavefront OBJ with its .mtl materials: an object per placed part, a group per item, normals, "
                       "lines and points";
const char HtmlHelp[] = "one web page that shows the model in any browser, offline, with its assembly tree and a "
                        "switch for construction geometry (hidden at first)";
const char StepHelp[] = "STEP AP214: the assembly structure with names, placements and colours, each part from its "
                        "exact geometry (B-rep) or, without one, its triangles as faceted shells, its polylines as "
                        "curves, in the model's length unit";
const char NoViewer[] = "this quarn was built without the HTML viewer (run scripts/setup, then build again)";

} // namespace

// Built on the first call and kept until the program ends, so references to its rows stay usable.
// The first row matters beyond the help's order: QuarnTool_FormatInfoOf falls back on it.
const std::vector<QuarnTool_FormatInfo>& QuarnTool_Formats()
{
  using F = QuarnTool_Format;
  using Frame = QuarnTool_DefaultFrame;
  // What each writes of a model.
  constexpr unsigned Scene = QuarnTool_AssemblyTree | QuarnTool_Triangles | QuarnTool_Normals | QuarnTool_Appearances |
                             QuarnTool_LinesAndPoints | QuarnTool_Annotations;
  // Obj builds on this mask, so a part added here reaches Obj too.
  constexpr unsigned Stl = QuarnTool_Triangles | QuarnTool_Normals;
  constexpr unsigned Obj = Stl | QuarnTool_Appearances | QuarnTool_LinesAndPoints;
  // The page draws the annotations itself, from the model (QuarnTool_HtmlWriter.cxx): its GLB holds none.
  constexpr unsigned Page = Scene & ~unsigned(QuarnTool_Annotations);
  // Compared with Scene this lacks normals and annotations and adds exact geometry, which no other
  // mask here has.
  constexpr unsigned Step = QuarnTool_AssemblyTree | QuarnTool_Triangles | QuarnTool_Appearances |
                            QuarnTool_ExactGeometry | QuarnTool_LinesAndPoints;
  // clang-format off
  static const std::vector<QuarnTool_FormatInfo> rows = {
      // format, name, extensions, family, title, help,
      //     binary, piped, offered, frame, parts, available, unavailable, writer
      {F::Glb,  "glb",  {".glb", nullptr},  "glTF", "glTF 2.0",   GltfHelp,
           true,  true,  true,  Frame::MetresYUp, Scene,      nullptr, nullptr, QuarnTool_ExportGlb},
      {F::Gltf, "gltf", {".gltf", nullptr}, "glTF", nullptr,      nullptr,
           false, true,  true,  Frame::MetresYUp, Scene,      nullptr, nullptr, QuarnTool_ExportGltf},
      {F::Stl,  "stl",  {".stl", nullptr},  "STL",  "STL",        StlHelp,
           true,  true,  true,  Frame::Model,     Stl,        nullptr, nullptr, QuarnTool_ExportStl},
      {F::Obj,  "obj",  {".obj", nullptr},  "OBJ",  "OBJ",        ObjHelp,
           false, true,  true,  Frame::Model,     Obj,        nullptr, nullptr, QuarnTool_ExportObj},
      {F::Html, "html", {".html", nullptr}, "HTML", "a web page", HtmlHelp,
           false, true,  true,  Frame::MetresYUp, Page,       QuarnTool_HasHtmlViewer, NoViewer, QuarnTool_ExportHtml},
      // Chosen by its extension alone: --format and the batch do not offer it.
      {F::Step, "step", {".step", ".stp"},  "STEP", "STEP",       StepHelp,
           false, false, false, Frame::Fixed,     Step,       nullptr, nullptr, QuarnTool_ExportStep},
  };
  // clang-format on
  return rows;
}

// A value without a row gives the first one, GLB, in place of an error; front() needs the table to
// hold at least one row.
const QuarnTool_FormatInfo& QuarnTool_FormatInfoOf(QuarnTool_Format format)
{
  const auto& rows = QuarnTool_Formats();
  const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.format == format; });
  return row == rows.end() ? rows.front() : *row;
}

// What goes before a word depends on its index: nothing before the first, `last` before the final
// one, `separator` before the rest. No words give an empty string, one word stands alone, and two
// are joined by `last` by itself: "a or b".
std::string QuarnTool_Listed(const std::vector<std::string>& words, const std::string& separator,
                             const std::string& last)
{
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) {
      text += i + 1 == words.size() ? last : separator;
    }
    text += words[i];
  }
  return text;
}

// An exact comparison, case included: "GLB" finds nothing. The by_format_option flag is not looked
// at, so "step" is found as well.
std::optional<QuarnTool_Format> QuarnTool_FormatOfName(const std::string& name)
{
  for (const QuarnTool_FormatInfo& row : QuarnTool_Formats()) {
    if (name == row.name) {
      return row.format;
    }
  }
  return std::nullopt;
}

const char* QuarnTool_FormatName(QuarnTool_Format format)
{
  return QuarnTool_FormatInfoOf(format).name;
}

const char* QuarnTool_FormatExtension(QuarnTool_Format format)
{
  return QuarnTool_FormatInfoOf(format).extensions[0];
}

std::optional<QuarnTool_Format> QuarnTool_FormatOfPath(const std::string& path)
{
  const std::string extension = Base_FileFormatRecognizer::ExtensionOf(path.c_str());
  for (const QuarnTool_FormatInfo& row : QuarnTool_Formats()) {
    for (const char* candidate : row.extensions) {
      // The null test comes first: comparing a std::string with a null pointer is undefined, and
      // the second extension is null in every row but STEP's. The table's extensions start with a
      // dot, so the path's must too.
      if (candidate && extension == candidate) {
        return row.format;
      }
    }
  }
  return std::nullopt;
}

// Gives the format's name, not the extension: both STEP extensions lead to "step". An empty string
// means that no row claims the path.
std::string QuarnTool_ExportFormatOf(const std::string& path)
{
  const std::optional<QuarnTool_Format> format = QuarnTool_FormatOfPath(path);
  return format ? QuarnTool_FormatName(*format) : "";
}

bool QuarnTool_CanWriteToStandardOutput(QuarnTool_Format format)
{
  return QuarnTool_FormatInfoOf(format).to_standard_output;
}

QuarnTool_ExportFigures QuarnTool_ExportStep(const QuarnTool_ExportJob& job)
{
  const QuarnTool_StepFigures written = QuarnTool_WriteStep(job.models, job.path, job.options);
  QuarnTool_ExportFigures figures;
  figures.polylines = written.polylines;
  figures.reversed_triangle_sets = written.reversed_triangle_sets;
  // With 3 parts, 2 of them exact and 1 faceted, 12 instances and 240 faces this reads "3 parts (2
  // from exact geometry, 1 faceted), 12 instances, 240 faces"; the polyline parts join the
  // brackets when there are some.
  figures.summary =
      std::to_string(written.parts) + " parts (" + std::to_string(written.exact_parts) + " from exact geometry, " +
      std::to_string(written.faceted_parts) + " faceted" +
      (written.curve_parts > 0 ? ", " + std::to_string(written.curve_parts) + " of polylines alone" : std::string()) +
      "), " + std::to_string(written.instances) + " instances, " + std::to_string(written.faces) + " faces";
  if (written.polylines > 0) {
    figures.summary += ", " + std::to_string(written.polylines) + (written.polylines == 1 ? " polyline" : " polylines");
  }
  // Follows whatever the summary ends with: the polyline count when there is one, otherwise the
  // face count.
  if (written.skipped_construction_sets > 0) {
    figures.summary += " (" + std::to_string(written.skipped_construction_sets) +
                       (written.skipped_construction_sets == 1 ? " construction set" : " construction sets") +
                       " left out)";
  }
  if (written.dropped_points > 0) {
    figures.warnings.push_back("holds no point sets: " + std::to_string(written.dropped_points) +
                               (written.dropped_points == 1 ? " point is" : " points are") + " left out");
  }
  return figures;
}

} // namespace quarn::tool
