/*
 * Picks the writer for an output and runs it. The overload without a format takes it from the
 * path's extension and hands over to the other one, which looks up the format's table row and
 * calls that row's writer. Two routes go around the row's writer: a .gltf on standard output and a
 * GLB in memory. Both build a scene, turn it into GLB bytes, check those bytes, and only then ask
 * the scene for its figures, because the node count comes from the GLB step.
 */
#include <QuarnTool_Export.hxx>

#include <QuarnTool_Formats.hxx>
#include <QuarnTool_GltfCheck.hxx>
#include <QuarnTool_Output.hxx>
#include <QuarnTool_Scene.hxx>
#include <QuarnTool_Writers.hxx>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace quarn::tool {

namespace {

// Three bytes become four digits of 6 bits; missing bytes count as zero and the digits they leave
// unused become '='. The single byte 0x4D gives 19 and 16, so "TQ==", and no bytes give an empty
// text.
std::string Base64(const unsigned char* data, std::size_t size)
{
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((size + 2) / 3 * 4);
  for (std::size_t i = 0; i < size; i += 3) {
    const std::uint32_t n = (std::uint32_t(data[i]) << 16) | (i + 1 < size ? std::uint32_t(data[i + 1]) << 8 : 0u) |
                            (i + 2 < size ? std::uint32_t(data[i + 2]) : 0u);
    text += digits[(n >> 18) & 63];
    text += digits[(n >> 12) & 63];
    text += i + 1 < size ? digits[(n >> 6) & 63] : '=';
    text += i + 2 < size ? digits[n & 63] : '=';
  }
  return text;
}

// A .gltf on standard output, where nothing can stand beside it: the GLB's JSON with its binary chunk
// as the buffer's data URI (the pictures are in that buffer already, through buffer views).
QuarnTool_ExportFigures WriteSelfContainedGltf(const QuarnTool_ExportJob& job)
{
  const QuarnTool_Scene scene(job.models, job.format, job.options);
  std::size_t nodes = 0;
  const std::string glb = QuarnTool_GlbOf(scene, &nodes);
  QuarnTool_CheckGlb(glb, job.path);
  // 12 bytes of header, then the JSON chunk and the binary chunk, each after its length and type.
  const auto word = [&](std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, glb.data() + at, 4);
    return std::size_t(value);
  };
  // The JSON chunk's length stands at byte 12, its type at 16 and its text at 20. With a length of
  // 1000 the binary chunk begins at 1020 and its data at 1028.
  const std::size_t jsonLength = word(12);
  nlohmann::json document = nlohmann::json::parse(glb.begin() + 20, glb.begin() + 20 + std::ptrdiff_t(jsonLength));
  const std::size_t binAt = 20 + jsonLength;
  // A GLB without a binary chunk ends at binAt, so the size is tested before word(binAt) reads
  // there.
  if (binAt + 8 <= glb.size() && document.contains("buffers") && !document["buffers"].empty()) {
    const std::size_t byteLength = document["buffers"][0].value("byteLength", std::size_t(0));
    // The chunk is padded to a multiple of 4, so the buffer's own byteLength bounds what is
    // encoded: 10 bytes in a chunk of 12 encode as 10.
    document["buffers"][0]["uri"] =
        "data:application/octet-stream;base64," +
        Base64(reinterpret_cast<const unsigned char*>(glb.data()) + binAt + 8, std::min(byteLength, word(binAt)));
  }
  const std::string text = document.dump(2) + "\n";
  // Opened once the whole text is ready, so an exception from the steps above sends nothing out.
  QuarnTool_Output out(job.path);
  out.Write(text.data(), text.size());
  out.Close();
  return scene.Figures(nodes);
}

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
    throw QuarnTool_Error(std::string("cannot write ") + row.name + " to standard output, only to a file (use " +
                          StandardOutputFormats(" or ") + ")");
  }
  if (path == "-" && format == QuarnTool_Format::Gltf) {
    return WriteSelfContainedGltf({row, models, path, options});
  }
  return row.write({row, models, path, options});
}

QuarnTool_ExportFigures QuarnTool_ExportToMemory(const std::vector<QuarnTool_NamedModel>& models,
                                                 const std::string& extension, std::vector<unsigned char>& bytes,
                                                 const QuarnTool_Limits& limits, std::size_t maxDepth)
{
  const std::optional<QuarnTool_Format> format = QuarnTool_FormatOfPath("memory" + extension);
  // An empty optional also differs from Glb, so an unknown extension ends in the same error.
  if (format != QuarnTool_Format::Glb) {
    throw QuarnTool_Error("cannot write " + extension + " into memory: only .glb is one self-contained file");
  }
  QuarnTool_ExportOptions options;
  options.limits = limits;
  options.max_depth = maxDepth;
  const QuarnTool_Scene scene(models, QuarnTool_FormatInfoOf(*format), options);
  std::size_t nodes = 0;
  const std::string glb = QuarnTool_GlbOf(scene, &nodes);
  QuarnTool_CheckGlb(glb, "memory" + extension);
  // Filled last: when a step above throws, the caller's bytes keep their old content.
  bytes.assign(glb.begin(), glb.end());
  return scene.Figures(nodes);
}

} // namespace quarn::tool
