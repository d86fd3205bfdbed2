/*
 * Gathers a model's counts, box and distinct parts into one value for reports and exporters. Of
 * has the model summarised under the caller's limits, copies the totals, then moves each part's
 * mesh and line set lists out of the summary. While doing so it asks QuarnTool_ShownTexture about
 * each mesh, which yields the count of textured meshes and the list of pictures.
 */
#include <QuarnTool_Figures.hxx>

#include <ModelData_IndexedTriangleSet.hxx>

#include <algorithm>
#include <iterator>

namespace quarn::tool {

std::string QuarnTool_Name(const TCollection_ExtendedString& name)
{
  // ToUTF8CString fills memory its caller provides, so the string first gets the length in UTF-8
  // bytes, which can exceed the number of characters.
  std::string text(static_cast<std::size_t>(name.LengthOfCString()), '\0');
  Standard_PCharacter buffer = text.data();
  const Standard_Integer written = name.ToUTF8CString(buffer);
  text.resize(static_cast<std::size_t>(std::max<Standard_Integer>(written, 0)));
  return text;
}

ModelData_Texture QuarnTool_ShownTexture(const ModelData_PolyVertexSet& set)
{
  const ModelData_IndexedTriangleSet triangles(set);
  if (triangles.IsNull() || !triangles.HasAppearance() || !triangles.HasTextureCoordinates()) {
    return {};
  }
  const ModelData_Appearance appearance = triangles.Appearance();
  if (!appearance.HasTexture()) {
    return {};
  }
  const auto& indices = triangles.TextureCoordinateIndices();
  // The indices are read three to a triangle, and a negative one marks a corner without
  // coordinates. Indices 0, -1, 2, 3, 4, 5 pass over the first triangle and accept the second; a
  // trailing incomplete triple is ignored.
  for (std::size_t k = 0; k + 2 < indices.size() && k + 2 < triangles.NumberOfCorners(); k += 3) {
    if (indices[k] >= 0 && indices[k + 1] >= 0 && indices[k + 2] >= 0) {
      return appearance.Texture();
    }
  }
  return {};
}

QuarnTool_Figures QuarnTool_Figures::Of(const ModelData_Model& model, const QuarnTool_Limits& limits)
{
  ModelData_ModelSummary summary;
  try {
    summary = ModelData_ModelSummary::Of(model, limits);
  } catch (const ModelData_SummaryLimitError& e) {
    throw QuarnTool_Error(e.what());
  }
  QuarnTool_Figures figures;
  figures.instances = summary.instances;
  figures.assemblies = summary.assemblies;
  figures.parts = summary.parts;
  figures.meshes = summary.meshes;
  figures.triangles = summary.triangles;
  figures.points = summary.points;
  figures.polyline_sets = summary.polyline_sets;
  figures.polylines = summary.polylines;
  figures.polyline_points = summary.polyline_points;
  figures.point_sets = summary.point_sets;
  figures.point_set_points = summary.point_set_points;
  figures.construction_sets = summary.construction_sets;
  figures.reversed_triangle_sets = summary.reversed_triangle_sets;
  figures.depth = summary.depth;
  if (summary.has_box) {
    figures.box = summary.box;
  }
  // The summary's lists run parallel: index i is the same part in each.
  for (std::size_t i = 0; i < summary.distinct_parts.size(); ++i) {
    QuarnTool_PartFigures part;
    part.part = summary.distinct_parts[i];
    part.meshes.assign(std::make_move_iterator(summary.distinct_part_meshes[i].begin()),
                       std::make_move_iterator(summary.distinct_part_meshes[i].end()));
    part.line_sets.assign(std::make_move_iterator(summary.distinct_part_line_sets[i].begin()),
                          std::make_move_iterator(summary.distinct_part_line_sets[i].end()));
    for (const QuarnTool_MeshFigures& mesh : part.meshes) {
      const ModelData_Texture texture = QuarnTool_ShownTexture(mesh.set);
      if (!texture.IsNull()) {
        ++figures.textured_meshes;
        // A picture that several meshes share is kept once, while textured_meshes still counts
        // each mesh.
        if (std::find(figures.pictures.begin(), figures.pictures.end(), texture.Picture()) == figures.pictures.end()) {
          figures.pictures.push_back(texture.Picture());
        }
      }
    }
    // Has to come before part is moved from on the next line; i is also the part's place in
    // distinct_parts.
    figures.part_index.emplace(part.part.get(), i);
    figures.distinct_parts.push_back(std::move(part));
  }
  return figures;
}

} // namespace quarn::tool
