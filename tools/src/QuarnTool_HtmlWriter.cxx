#include <QuarnTool_Writers.hxx>

#include <QuarnTool_Figures.hxx>
#include <QuarnTool_GltfCheck.hxx>
#include <QuarnTool_Html.hxx>
#include <QuarnTool_Scene.hxx>

#include <ModelData_Assembly.hxx>
#include <ModelData_Instance.hxx>
#include <ModelData_ModelVisitor.hxx>
#include <ModelData_Part.hxx>

#include <nlohmann/json.hpp>

#include <unordered_map>

namespace quarn::tool {

namespace {

constexpr std::size_t kNone = std::size_t(-1);

// The host elements a scene node stands for: the instance that places it (none for the nodes at the
// top) and what it places or is (an assembly or a part). Both hold the node's attributes; what they
// hold (annotations, views) stands in the node's own coordinates.
struct NodeElements {
  Handle(ModelData_Instance) instance;
  Handle(ModelData_ElementTarget) element;
};

// The elements of the scene's nodes, found by walking the models as the scene does (a node per
// instance, per assembly or part at the top) and leaving out what the scene leaves out (unnamed nodes
// that show nothing). Empty when the walk does not give the scene's nodes, name for name: the page
// then goes without what the elements hold.
class ElementsOfNodes : public ModelData_ModelVisitor
{
public:
  ElementsOfNodes(const std::vector<QuarnTool_NamedModel>& models, const QuarnTool_Scene& scene,
                  const QuarnTool_Limits& limits)
  {
    // The scene's parts are the models' distinct parts in this order.
    std::unordered_map<const ModelData_Part*, std::size_t> partIndex;
    for (const QuarnTool_NamedModel& named : models) {
      for (const QuarnTool_PartFigures& part : QuarnTool_Figures::Of(named.model, limits).distinct_parts) {
        partIndex.emplace(part.part.get(), partIndex.size());
      }
    }
    if (partIndex.size() != scene.parts.size()) {
      return;
    }
    myPartIndex = &partIndex;
    myScene = &scene;
    const std::size_t root = NewNode(models.size() == 1 ? models[0].name : std::string("models"), kNone);
    for (const QuarnTool_NamedModel& named : models) {
      const std::size_t top = models.size() == 1 ? root : NewNode(named.name, root);
      myStack.assign(1, {top, false});
      named.model.Accept(*this);
    }
    Prune();
  }

  std::vector<NodeElements> elements; // one per scene node, or none

  bool VisitEnter(const Handle(ModelData_Instance) & instance, const ModelData_Transformation&, bool) override
  {
    const std::size_t node = NewNode(QuarnTool_Name(instance->Name()), myStack.back().node);
    myNodes[node].elements.instance = instance;
    myStack.push_back({node, true});
    return true;
  }
  void VisitLeave(const Handle(ModelData_Instance) &) override { myStack.pop_back(); }
  bool VisitEnter(const Handle(ModelData_Assembly) & assembly, const ModelData_Transformation&, bool) override
  {
    const std::size_t node = myStack.back().is_instance
                                 ? myStack.back().node
                                 : NewNode(QuarnTool_Name(assembly->Name()), myStack.back().node);
    myNodes[node].elements.element = assembly;
    myStack.push_back({node, false});
    return true;
  }
  void VisitLeave(const Handle(ModelData_Assembly) &) override { myStack.pop_back(); }
  void VisitPart(const Handle(ModelData_Part) & part, const ModelData_Transformation&, bool) override
  {
    const std::size_t node =
        myStack.back().is_instance ? myStack.back().node : NewNode(QuarnTool_Name(part->Name()), myStack.back().node);
    myNodes[node].elements.element = part;
    const auto found = myPartIndex->find(part.get());
    if (found != myPartIndex->end() && !myScene->parts[found->second].IsEmpty()) {
      myNodes[node].part = static_cast<std::ptrdiff_t>(found->second);
    }
  }

private:
  struct Node {
    std::string name;
    std::ptrdiff_t part = -1;
    std::vector<std::size_t> children;
    NodeElements elements;
  };
  struct Entry {
    std::size_t node;
    bool is_instance;
  };

  std::size_t NewNode(const std::string& name, std::size_t parent)
  {
    myNodes.push_back({name, -1, {}, {}});
    if (parent != kNone) {
      myNodes[parent].children.push_back(myNodes.size() - 1);
    }
    return myNodes.size() - 1;
  }

  // Keeps the root and every node with a name, a part or a kept child, in order, and checks the result
  // against the scene.
  void Prune()
  {
    std::vector<bool> kept(myNodes.size(), false);
    for (std::size_t i = myNodes.size(); i-- > 0;) {
      bool child = false;
      for (const std::size_t c : myNodes[i].children) {
        child = child || kept[c];
      }
      kept[i] = i == 0 || !myNodes[i].name.empty() || myNodes[i].part >= 0 || child;
    }
    std::vector<std::size_t> renumbered(myNodes.size(), kNone);
    std::size_t next = 0;
    for (std::size_t i = 0; i < myNodes.size(); ++i) {
      if (kept[i]) {
        renumbered[i] = next++;
      }
    }
    if (next != myScene->nodes.size()) {
      return;
    }
    std::vector<NodeElements> result;
    for (std::size_t i = 0; i < myNodes.size(); ++i) {
      if (!kept[i]) {
        continue;
      }
      const QuarnTool_SceneNode& theirs = myScene->nodes[renumbered[i]];
      std::vector<std::size_t> children;
      for (const std::size_t c : myNodes[i].children) {
        if (kept[c]) {
          children.push_back(renumbered[c]);
        }
      }
      if (theirs.name != myNodes[i].name || theirs.part != myNodes[i].part || theirs.children != children) {
        return;
      }
      result.push_back(myNodes[i].elements);
    }
    elements = std::move(result);
  }

  const std::unordered_map<const ModelData_Part*, std::size_t>* myPartIndex = nullptr;
  const QuarnTool_Scene* myScene = nullptr;
  std::vector<Node> myNodes;
  std::vector<Entry> myStack;
};

nlohmann::json Xyz(const gp_XYZ& p)
{
  return nlohmann::json::array({p.X(), p.Y(), p.Z()});
}

nlohmann::json Color(const ModelData_Color& c)
{
  return nlohmann::json::array({c.Red(), c.Green(), c.Blue()});
}

// [[group, name, value], ...] of the instance's and then the element's attributes.
nlohmann::json AttributesOf(const NodeElements& e)
{
  nlohmann::json out = nlohmann::json::array();
  for (const ModelData_ElementTarget* holder : {static_cast<const ModelData_ElementTarget*>(e.instance.get()),
                                                static_cast<const ModelData_ElementTarget*>(e.element.get())}) {
    if (holder == nullptr) {
      continue;
    }
    for (const ModelData_Attribute& a : holder->Attributes().Entries()) {
      out.push_back({QuarnTool_Name(a.group), QuarnTool_Name(a.name), QuarnTool_Name(a.value.ToText())});
    }
  }
  return out;
}

// What an annotation draws in its holder's coordinates: {"lines": [[r, g, b], [x, y, z, ...]] per
// polyline, "triangles" and "points" likewise, "texts": [[r, g, b], string, origin, x axis, y axis,
// width, height]}. Content in screen-plane, fixed-size and symbol blocks is left out: it is sized on
// screen, which the page does not do yet.
void DrawingOf(const ModelData_AnnotationDrawing& drawing, nlohmann::json& out)
{
  const Base_Vector<double>& xyz = drawing.Coordinates();
  for (const ModelData_AnnotationPrimitive& p : drawing.Primitives()) {
    if (p.block != ModelData_AnnotationBlock::None) {
      continue;
    }
    if (p.kind == ModelData_AnnotationPrimitive::Kind::Text) {
      if (p.first < drawing.Texts().size()) {
        const ModelData_AnnotationText& t = drawing.Texts()[p.first];
        out["texts"].push_back(
            {Color(p.color), QuarnTool_Name(t.text), Xyz(t.origin), Xyz(t.x_axis), Xyz(t.y_axis), t.width, t.height});
      }
      continue;
    }
    const char* key = p.kind == ModelData_AnnotationPrimitive::Kind::Polyline    ? "lines"
                      : p.kind == ModelData_AnnotationPrimitive::Kind::Triangles ? "triangles"
                                                                                 : "points";
    nlohmann::json points(std::vector<double>(xyz.begin() + 3 * std::ptrdiff_t(p.first),
                                              xyz.begin() + 3 * std::ptrdiff_t(p.first + p.count)));
    out[key].push_back({Color(p.color), std::move(points)});
  }
}

// The assembly tree for the HTML page: names and, per node, the glTF node it shows (the scene's nodes
// keep their indices in the GLB), and the attributes of its elements.
nlohmann::json TreeJson(const QuarnTool_Scene& scene, const std::vector<NodeElements>& elements, std::size_t node)
{
  const QuarnTool_SceneNode& n = scene.nodes[node];
  nlohmann::json out = {{"name", n.name}, {"node", node}};
  if (n.part >= 0) {
    out["part"] = scene.parts[std::size_t(n.part)].name;
  }
  if (!elements.empty()) {
    nlohmann::json attributes = AttributesOf(elements[node]);
    if (!attributes.empty()) {
      out["attributes"] = std::move(attributes);
    }
  }
  nlohmann::json children = nlohmann::json::array();
  for (const std::size_t child : n.children) {
    children.push_back(TreeJson(scene, elements, child));
  }
  out["children"] = std::move(children);
  return out;
}

// The annotations and saved views the nodes' elements hold, each with the nodes it is drawn at (one
// annotation held by a part placed twice is drawn twice). A view lists the annotations it shows when
// it shows only those, and the nodes it shows or hides.
void AnnotationsAndViews(const std::vector<NodeElements>& elements, nlohmann::json& data)
{
  std::unordered_map<const ModelData_Annotation*, std::size_t> annotationIndex;
  std::unordered_map<const ModelData_View*, std::size_t> viewIndex;
  std::unordered_map<const Standard_Transient*, std::vector<std::size_t>> nodesOf;
  for (std::size_t node = 0; node < elements.size(); ++node) {
    if (!elements[node].instance.IsNull()) {
      nodesOf[elements[node].instance.get()].push_back(node);
    }
  }
  nlohmann::json annotations = nlohmann::json::array();
  nlohmann::json views = nlohmann::json::array();
  std::vector<const ModelData_View*> viewList;
  for (std::size_t node = 0; node < elements.size(); ++node) {
    for (const ModelData_ElementTarget* holder :
         {static_cast<const ModelData_ElementTarget*>(elements[node].instance.get()),
          static_cast<const ModelData_ElementTarget*>(elements[node].element.get())}) {
      if (holder == nullptr) {
        continue;
      }
      for (const Handle(ModelData_Annotation) & a : holder->Annotations()) {
        const auto [at, added] = annotationIndex.emplace(a.get(), annotations.size());
        if (added) {
          nlohmann::json drawing = {{"lines", nlohmann::json::array()},
                                    {"triangles", nlohmann::json::array()},
                                    {"points", nlohmann::json::array()},
                                    {"texts", nlohmann::json::array()}};
          DrawingOf(a->Drawing(), drawing);
          for (const ModelData_AnnotationLeader& leader : a->Leaders()) {
            DrawingOf(leader.drawing, drawing);
          }
          drawing["name"] = QuarnTool_Name(a->Name());
          drawing["shown"] = a->IsShown();
          drawing["nodes"] = nlohmann::json::array();
          annotations.push_back(std::move(drawing));
        }
        annotations[at->second]["nodes"].push_back(node);
      }
      for (const Handle(ModelData_View) & v : holder->Views()) {
        if (!viewIndex.emplace(v.get(), views.size()).second) {
          continue; // a view of a part placed twice: its first place
        }
        nlohmann::json view = {{"name", QuarnTool_Name(v->Name())}, {"node", node}, {"default", v->IsDefault()}};
        if (v->Camera()) {
          const ModelData_Camera& c = *v->Camera();
          view["camera"] = {{"orthographic", c.orthographic}, {"position", Xyz(c.position)},
                            {"target", Xyz(c.target)},        {"up", Xyz(c.up)},
                            {"x_size", c.x_field_of_view},    {"y_size", c.y_field_of_view}};
        }
        views.push_back(std::move(view));
        viewList.push_back(v.get());
      }
    }
  }
  // What each view shows, once every annotation has its index.
  for (std::size_t k = 0; k < viewList.size(); ++k) {
    const ModelData_View& v = *viewList[k];
    if (v.RestrictsAnnotations()) {
      nlohmann::json shown = nlohmann::json::array();
      for (const Handle(ModelData_Annotation) & a : v.Annotations()) {
        const auto found = annotationIndex.find(a.get());
        if (found != annotationIndex.end()) {
          shown.push_back(found->second);
        }
      }
      views[k]["annotations"] = std::move(shown);
    }
    nlohmann::json show = nlohmann::json::array();
    nlohmann::json hide = nlohmann::json::array();
    nlohmann::json place = nlohmann::json::array();
    for (const ModelData_ViewOverride& o : v.Overrides()) {
      const auto found = nodesOf.find(o.target.element);
      if (found == nodesOf.end()) {
        continue;
      }
      for (const std::size_t node : found->second) {
        if (o.shown) {
          (*o.shown ? show : hide).push_back(node);
        }
        if (o.placement) {
          // Column by column, as three.js takes it.
          const std::array<double, 12> m = o.placement->Matrix();
          place.push_back(
              {node, {m[0], m[4], m[8], 0, m[1], m[5], m[9], 0, m[2], m[6], m[10], 0, m[3], m[7], m[11], 1}});
        }
      }
    }
    if (!show.empty() || !hide.empty()) {
      views[k]["show"] = std::move(show);
      views[k]["hide"] = std::move(hide);
    }
    if (!place.empty()) {
      views[k]["place"] = std::move(place);
    }
  }
  data["annotations"] = std::move(annotations);
  data["views"] = std::move(views);
}

} // namespace

QuarnTool_ExportFigures QuarnTool_ExportHtml(const QuarnTool_ExportJob& job)
{
  const QuarnTool_Scene scene(job.models, job.format, job.options);
  std::size_t nodes = 0;
  const std::string glb = QuarnTool_GlbOf(scene, &nodes);
  QuarnTool_CheckGlb(glb, job.path);
  const ElementsOfNodes elements(job.models, scene, job.options.limits);
  nlohmann::json data = {{"title", job.options.title.empty() ? scene.nodes[0].name : job.options.title},
                         {"tree", TreeJson(scene, elements.elements, 0)}};
  AnnotationsAndViews(elements.elements, data);
  // Names that are not UTF-8 show their bad bytes as U+FFFD.
  const std::string text = data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  QuarnTool_Output out(job.path);
  QuarnTool_WriteHtmlPage(out, glb, text);
  out.Close();
  return scene.Figures(nodes);
}

} // namespace quarn::tool
