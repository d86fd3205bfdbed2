#include <QuarnTool_Writers.hxx>

#include <QuarnTool_GltfCheck.hxx>
#include <QuarnTool_Html.hxx>
#include <QuarnTool_Scene.hxx>

#include <nlohmann/json.hpp>

namespace quarn::tool {

namespace {

// The assembly tree for the HTML page: names and, per node, the glTF node it shows.
void TreeJson(const QuarnTool_Scene& scene, std::size_t node, std::string& out, std::size_t depth)
{
  const QuarnTool_SceneNode& n = scene.nodes[node];
  out += "{\"name\":";
  out += nlohmann::json(n.name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  out += ",\"node\":" + std::to_string(node);
  if (n.part >= 0) {
    out += ",\"part\":";
    out += nlohmann::json(scene.parts[std::size_t(n.part)].name)
               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  out += ",\"children\":[";
  for (std::size_t i = 0; i < n.children.size(); ++i) {
    if (i > 0) {
      out += ",";
    }
    TreeJson(scene, n.children[i], out, depth + 1);
  }
  out += "]}";
}

} // namespace

QuarnTool_ExportFigures QuarnTool_ExportHtml(const QuarnTool_ExportJob& job)
{
  const QuarnTool_Scene scene(job.models, job.format, job.options);
  std::size_t nodes = 0;
  const std::string glb = QuarnTool_GlbOf(scene, &nodes);
  QuarnTool_CheckGlb(glb, job.path);
  std::string tree;
  TreeJson(scene, 0, tree, 0);
  QuarnTool_Output out(job.path);
  QuarnTool_WriteHtmlPage(out, job.options.title.empty() ? scene.nodes[0].name : job.options.title, glb, tree);
  out.Close();
  return scene.Figures(nodes);
}

} // namespace quarn::tool
