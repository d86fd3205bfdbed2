#include <QuarnTool_Export.hxx>

#include <QuarnTool_Formats.hxx>
#include <QuarnTool_Scene.hxx>
#include <QuarnTool_Writers.hxx>

namespace quarn::tool {

namespace {

// The names of the formats that can be written to standard output, listed with `last` before the last.
std::string StandardOutputFormats(const char* last)
{
  std::vector<std::string> names;
  for (const QuarnTool_FormatInfo& row : QuarnTool_Formats()) {
    if (row.to_standard_output) {
      names.emplace_back(row.name);
    }
  }
  return QuarnTool_Listed(names, ", ", last);
}

} // namespace

std::string QuarnTool_Counted(std::size_t count, const char* singular, const char* plural)
{
  return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

QuarnTool_ExportFigures QuarnTool_Export(const std::vector<QuarnTool_NamedModel>& models, const std::string& path,
                                         const QuarnTool_ExportOptions& options)
{
  const std::optional<QuarnTool_Format> format = QuarnTool_FormatOfPath(path);
  if (!format) {
    std::vector<std::string> extensions;
    for (const QuarnTool_FormatInfo& row : QuarnTool_Formats()) {
      extensions.emplace_back(row.extensions[0]);
    }
    throw QuarnTool_Error("cannot write " + path + ": the output's extension must be " +
                          QuarnTool_Listed(extensions, ", ", " or "));
  }
  return QuarnTool_Export(models, path, *format, options);
}

QuarnTool_ExportFigures QuarnTool_Export(const std::vector<QuarnTool_NamedModel>& models, const std::string& path,
                                         QuarnTool_Format format, const QuarnTool_ExportOptions& options)
{
  const QuarnTool_FormatInfo& row = QuarnTool_FormatInfoOf(format);
  if (path == "-" && !row.to_standard_output) {
    throw QuarnTool_Error(std::string("cannot write ") + row.name +
                          " to standard output: it is more than one file (use " + StandardOutputFormats(" or ") + ")");
  }
  return row.write({row, models, path, options});
}

QuarnTool_ExportFigures QuarnTool_ExportToMemory(const std::vector<QuarnTool_NamedModel>& models,
                                                 const std::string& extension, std::vector<unsigned char>& bytes,
                                                 const QuarnTool_Limits& limits, std::size_t maxDepth)
{
  const std::optional<QuarnTool_Format> format = QuarnTool_FormatOfPath("memory" + extension);
  if (format != QuarnTool_Format::Glb) {
    throw QuarnTool_Error("cannot write " + extension + " into memory: only .glb is one self-contained file");
  }
  QuarnTool_ExportOptions options;
  options.limits = limits;
  options.max_depth = maxDepth;
  const QuarnTool_Scene scene(models, QuarnTool_FormatInfoOf(*format), options);
  std::size_t nodes = 0;
  const std::string glb = QuarnTool_GlbOf(scene, &nodes);
  bytes.assign(glb.begin(), glb.end());
  return scene.Figures(nodes);
}

} // namespace quarn::tool
