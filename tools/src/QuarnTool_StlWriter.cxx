/*
 * Turns an export job into one binary STL file: the job's models become a scene, each occurrence's
 * triangles are placed in world space and written as fixed-size records, and the output is checked
 * before it is closed. The triangle count stands ahead of the records, so the occurrences are
 * walked twice, first to count and then to write, and both walks must take the same sets. The
 * counts gathered on the way replace the scene's own in the returned figures.
 */
#include <QuarnTool_Writers.hxx>

#include <QuarnTool_MeshCheck.hxx>
#include <QuarnTool_Output.hxx>
#include <QuarnTool_Scene.hxx>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace quarn::tool {

namespace {

struct StlWritten {
  std::uint64_t triangles = 0;
  std::size_t sets = 0;  // triangle sets, once per placement
  std::size_t parts = 0; // placed parts with a triangle
};

// Every placed triangle in world space, a 50-byte record each: the facet normal (zero when not asked
// for), the three corners, two bytes of attributes.
StlWritten WriteStl(const QuarnTool_Scene& scene, bool normals, QuarnTool_Output& out)
{
  const std::vector<QuarnTool_Occurrence> occurrences = QuarnTool_Occurrences(scene);
  StlWritten written;
  for (const QuarnTool_Occurrence& occurrence : occurrences) {
    std::uint64_t triangles = 0;
    for (const QuarnTool_SceneSet& set : scene.parts[occurrence.part].sets) {
      triangles += set.set.NumberOfTriangles();
      // A set without triangles is not counted; the second walk gives it an empty block, so the
      // two agree.
      written.sets += set.set.NumberOfTriangles() > 0 ? 1 : 0;
    }
    written.triangles += triangles;
    written.parts += triangles > 0 ? 1 : 0;
  }
  const std::uint64_t count = written.triangles;
  // The count field has 32 bits: 4294967296 would be stored as 0. Checked before the first write.
  if (count > 0xFFFFFFFFu) {
    throw QuarnTool_Error("the model places " + std::to_string(count) +
                          " triangles; binary STL holds at most 4294967295");
  }
  // Zero-filled, so the bytes after the text are zeros. The text must not begin with "solid", by
  // which many readers recognise ASCII STL.
  char header[80] = {};
  std::snprintf(header, sizeof header, "binary STL written by quarn");
  out.Write(header, 80);
  const auto count32 = static_cast<std::uint32_t>(count);
  out.Write(&count32, 4);
  std::vector<unsigned char> block;
  for (const QuarnTool_Occurrence& occurrence : occurrences) {
    const std::string& partName = scene.parts[occurrence.part].name;
    for (const QuarnTool_SceneSet& sceneSet : scene.parts[occurrence.part].sets) {
      const ModelData_IndexedTriangleSet& set = sceneSet.set;
      const auto& xyz = set.Coordinates();
      const auto& indices = set.Indices();
      const std::size_t triangles = set.NumberOfTriangles();
      block.resize(triangles * 50);
      for (std::size_t t = 0; t < triangles; ++t) {
        double p[3][3];
        for (int k = 0; k < 3; ++k) {
          // Corner k of triangle t is indices[3t + k], and that point's coordinates start at three
          // times the index.
          QuarnTool_Apply(occurrence.world, &xyz[3 * std::size_t(indices[3 * t + std::size_t(k)])], p[k]);
        }
        float record[12] = {};
        if (normals) {
          // The facet normal by the right-hand rule of the placed corners.
          const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
          const double v[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
          double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
          const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
          // A degenerate triangle has length 0 and keeps the zero normal; dividing would put NaN
          // in the file.
          if (length > 0 && std::isfinite(length)) {
            for (int k = 0; k < 3; ++k) {
              record[k] = static_cast<float>(n[k] / length);
            }
          }
        }
        for (int c = 0; c < 3; ++c) {
          for (int k = 0; k < 3; ++k) {
            // Floats 0 to 2 are the normal, 3 to 11 the corners: y of the last corner (c = 2, k =
            // 1) is float 10.
            record[3 + 3 * c + k] = QuarnTool_ToFloat(p[c][k], partName);
          }
        }
        // Twelve floats make 48 bytes. They are copied because records are 50 bytes apart, so that
        // every other one is not aligned for a float.
        std::memcpy(&block[50 * t], record, 48);
        block[50 * t + 48] = 0;
        block[50 * t + 49] = 0;
      }
      out.Write(block.data(), block.size());
    }
  }
  return written;
}

} // namespace

QuarnTool_ExportFigures QuarnTool_ExportStl(const QuarnTool_ExportJob& job)
{
  const QuarnTool_Scene scene(job.models, job.format, job.options);
  QuarnTool_Output out(job.path);
  const StlWritten written = WriteStl(scene, job.options.normals, out);
  // The check must come before Close, so that a file that fails it is not kept.
  QuarnTool_CheckStl(out);
  out.Close();
  // The scene's figures count a part's triangles once; the file holds them once per placement.
  QuarnTool_ExportFigures figures = scene.Figures();
  // STL holds bare triangles, so the counts of everything else are cleared.
  figures.nodes = 0;
  figures.materials = 0;
  figures.parts = written.parts;
  figures.meshes = written.sets;
  figures.triangles = static_cast<std::size_t>(written.triangles);
  figures.polylines = 0;
  figures.points = 0;
  figures.textured_meshes = 0;
  figures.pictures = 0;
  figures.summary = QuarnTool_Counted(figures.triangles, "triangle", "triangles") + " of " +
                    QuarnTool_Counted(written.parts, "placed part", "placed parts");
  if (scene.skipped_construction_sets > 0) {
    figures.summary += " (" +
                       QuarnTool_Counted(scene.skipped_construction_sets, "construction set", "construction sets") +
                       " left out)";
  }
  return figures;
}

} // namespace quarn::tool
