#include <QuarnTool_Writers.hxx>

#include <QuarnTool_Html.hxx>
#include <QuarnTool_Scene.hxx>

#include <nlohmann/json.hpp>

namespace quarn::tool {

namespace {

// The assembly tree for the HTML page: names and, per node, the glTF node it shows (the scene's nodes
// keep their indices in the GLB).
nlohmann::json TreeJson(const QuarnTool_Scene& scene, std::size_t node)
{
  const QuarnTool_SceneNode& n = scene.nodes[node];
  nlohmann::json out = {{"name", n.name}, {"node", node}};
  if (n.part >= 0) {
    out["part"] = scene.parts[std::size_t(n.part)].name;
  }
  nlohmann::json children = nlohmann::json::array();
  for (const std::size_t child : n.children) {
    children.push_back(TreeJson(scene, child));
  }
  out["children"] = std::move(children);
  return out;
}

} // namespace

QuarnTool_ExportFigures QuarnTool_ExportHtml(const QuarnTool_ExportJob& job)
{
  const QuarnTool_Scene scene(job.models, job.format, job.options);
  std::size_t nodes = 0;
  const std::string glb = QuarnTool_GlbOf(scene, &nodes);
  nlohmann::json data = {{"title", job.options.title.empty() ? scene.nodes[0].name : job.options.title},
                         {"tree", TreeJson(scene, 0)}};
  // Names that are not UTF-8 show their bad bytes as U+FFFD.
  const std::string text = data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  QuarnTool_Output out(job.path);
  QuarnTool_WriteHtmlPage(out, glb, text);
  out.Close();
  return scene.Figures(nodes);
}

} // namespace quarn::tool
