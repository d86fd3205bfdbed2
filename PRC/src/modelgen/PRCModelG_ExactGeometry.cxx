#include <PRCModelG_ExactGeometry.hxx>

#include <Base_Logger.hxx>
#include <PRCBase_Model.hxx>
#include <PRCModelG_Appearance.hxx>
#include <PRCSchema_ASM_FileStructureGeometry.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>
#include <PRCSchema_GRAPH_Style.hxx>
#include <PRCSchema_RI_BrepModel.hxx>
#include <PRCSchema_ROOT_PRCBaseWithGraphics.hxx>
#include <PRCSchema_RepresentationItemContent.hxx>
#include <PRCSchema_TOPO_BrepData.hxx>
#include <PRCSchema_TOPO_BrepDataCompress.hxx>
#include <PRCSchema_TOPO_Context.hxx>
#include <PRCSchema_TOPO_SingleWireBody.hxx>
#include <PRCSchema_TOPO_SingleWireBodyCompress.hxx>

#include <cmath>
#include <string>

namespace quarn::internal {

namespace {

// The 3×4 matrix of point ↦ scale · placement(point), row by row.
std::array<double, 12> HostMatrix(const std::array<double, 3>& scale,
                                  const std::optional<ModelData_Transformation>& placement)
{
  std::array<double, 12> m =
      placement ? placement->Matrix() : std::array<double, 12>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) {
      m[4 * row + column] *= scale[row];
    }
  }
  return m;
}

// `B-rep model "Bracket" (compressed B-rep body)`: the item by its kind and name, with its body's kind.
Base_String DescribeItem(const PRCSchema_RI_BrepModel* item, const PRCSchema_Handle& body)
{
  const auto* content = item ? PRCSchema_As<PRCSchema_RepresentationItemContent>(item->content) : nullptr;
  const auto* graphics = content ? PRCSchema_As<PRCSchema_ROOT_PRCBaseWithGraphics>(content->base) : nullptr;
  const auto* names = graphics ? PRCSchema_As<PRCSchema_ContentPRCRefBase>(graphics->content) : nullptr;
  Base_String text = names && !names->name.empty() ? "B-rep model \"" + names->name + "\"" : "unnamed B-rep model";
  const char* kind = PRCSchema_As<PRCSchema_TOPO_BrepDataCompress>(body)         ? "compressed B-rep body"
                     : PRCSchema_As<PRCSchema_TOPO_BrepData>(body)               ? "B-rep body"
                     : PRCSchema_As<PRCSchema_TOPO_SingleWireBodyCompress>(body) ? "compressed wire body"
                     : PRCSchema_As<PRCSchema_TOPO_SingleWireBody>(body)         ? "wire body"
                                                                                 : "body";
  return text + " (" + kind + ")";
}

void LogFaces(const PRCModelG_ShapeCounts& counts)
{
  if (counts.skipped_faces == 0) {
    return;
  }
  const std::string message = "PRC exact geometry: " + std::to_string(counts.skipped_faces) + " of " +
                              std::to_string(counts.faces + counts.skipped_faces) + " faces of a body not built (" +
                              std::to_string(counts.unsupported_faces) + " on surfaces without a counterpart)";
  Base_LogIfAccepted(4, Base_UTF16String(message.c_str()),
                     Base_LoggerLocationInfo(__FILE__, "PRCModelG_ExactBody::Shape", __LINE__));
}

// The modeling module, or null when it cannot be had: then exact geometry is unavailable, which is said
// once per reader (per transfer, through the flag its bodies share).
const PRCModelG_ExactModuleTable* Module(const PRCModelG_ExactGeometryOptions& options)
{
  const PRCModelG_ExactModuleLoad& load = PRCModelG_ExactModule();
  if (load.table || (options.unavailable_reported && options.unavailable_reported->exchange(true))) {
    return load.table;
  }
  try {
    const std::string message = "PRC exact geometry is unavailable (" + std::string(load.error.c_str()) +
                                "): no shape is built from B-rep bodies; items keep their own tessellations";
    Base_LogIfAccepted(4, Base_UTF16String(message.c_str()),
                       Base_LoggerLocationInfo(__FILE__, "PRCModelG_ExactModule", __LINE__));
  } catch (const std::exception&) {
  }
  return nullptr;
}

} // namespace

PRCModelG_ExactGeometry::PRCModelG_ExactGeometry(const PRCBase_Model& model,
                                                 const PRCModelG_ExactGeometryOptions& options)
    : myOptions(options)
{
  for (const PRCBase_FileStructureRecord& record : model.file_structures) {
    const auto* geometry = PRCSchema_As<PRCSchema_ASM_FileStructureGeometry>(record.geometry_section);
    if (!geometry) {
      continue;
    }
    for (const PRCSchema_Handle& c : geometry->contexts) {
      if (const auto* context = PRCSchema_As<PRCSchema_TOPO_Context>(c)) {
        for (const PRCSchema_Handle& body : context->bodies) {
          myContexts.emplace(body.get(), context);
        }
      }
    }
  }
  myOptions.unavailable_reported = Base_MakeShared<std::atomic<bool>>(false);
}

bool PRCModelG_ExactGeometry::CanBuild() const
{
  return Module(myOptions) != nullptr;
}

const PRCSchema_TOPO_Context* PRCModelG_ExactGeometry::ContextOf(const PRCSchema_BaseEntity* body) const
{
  const auto it = myContexts.find(body);
  return it == myContexts.end() ? nullptr : it->second;
}

PRCModelG_ExactBody::PRCModelG_ExactBody(const PRCSchema_Handle& body, const PRCSchema_TOPO_Context& context,
                                         const std::array<double, 3>& scale,
                                         const std::optional<ModelData_Transformation>& placement,
                                         const PRCModelG_ExactGeometryOptions& options,
                                         const PRCSchema_RI_BrepModel* item)
    : myBody(body), myItem(DescribeItem(item, body)), myTolerance(context.tolerance),
      myContextScale(context.have_scale && std::isfinite(context.scale) && context.scale > 0 ? context.scale : 1),
      myScale(scale), myPlacement(placement), myOptions(options)
{
}

const TopoDS_Shape& PRCModelG_ExactBody::Shape()
{
  if (myBuilt) {
    return myShape;
  }
  myBuilt = true;
  if (const PRCModelG_ExactModuleTable* module = Module(myOptions)) {
    // The context's scale takes its bodies' coordinates into the item's (1000 in files whose bodies are
    // in metres and whose tessellations in millimetres).
    const PRCModelG_ExactShapeRequest request{&myBody,  myTolerance, myContextScale, HostMatrix(myScale, myPlacement),
                                              &myShape, &myCounts,   &myHasEdges};
    module->build(request);
    LogFaces(myCounts);
  }
  myBody.reset();
  return myShape;
}

void PRCModelG_ExactBody::Mesh(ModelData_IndexedTriangleSet& set)
{
  const TopoDS_Shape& shape = Shape();
  const PRCModelG_ExactModuleTable* module = shape.IsNull() ? nullptr : PRCModelG_ExactModule().table;
  if (!module) {
    return;
  }
  try {
    Base_Vector<double> points;
    Base_Vector<double> normals;
    Base_Vector<std::int32_t> indices;
    // File units to host units: the scale that applies to the body's lengths.
    const double unit = std::abs(myScale[0]) > 0 ? std::abs(myScale[0]) : 1;
    const PRCModelG_ExactMeshRequest request{
        &shape, myOptions.mesh_deflection, unit, myTolerance, myContextScale, &points, &normals, &indices};
    if (!module->mesh(request)) {
      return;
    }
    set.AddCoordinates(points.data(), points.size() / 3, indices.data(), indices.size());
    set.AddNormals(normals.data(), normals.size() / 3, indices.data(), indices.size());
  } catch (const std::exception& e) {
    try {
      const std::string message = "PRC exact geometry: the mesh of " + std::string(myItem.c_str()) +
                                  " from its exact geometry failed: " + e.what();
      Base_LogIfAccepted(3, Base_UTF16String(message.c_str()),
                         Base_LoggerLocationInfo(__FILE__, "PRCModelG_ExactBody::Mesh", __LINE__));
    } catch (const std::exception&) {
    }
  }
}

PRCModelG_BRepProvider::PRCModelG_BRepProvider(std::shared_ptr<PRCModelG_ExactBody> body, const PRCSchema_Handle& style)
    : myBody(std::move(body)), myStyle(style)
{
}

void PRCModelG_BRepProvider::FeedBodies(ModelData_BRepRepresentation& representation)
{
  if (!myBody) {
    return;
  }
  ModelData_BRepBody body;
  body.shape = myBody->Shape();
  // An empty body (files hold many, with only a box) is no exact geometry: the part keeps its meshes.
  if (body.shape.IsNull() || !myBody->HasEdges()) {
    myBody.reset();
    return;
  }
  body.mesh_index = mesh_index;
  if (const auto* style = PRCSchema_As<PRCSchema_GRAPH_Style>(myStyle)) {
    // A style that names no colour leaves the body's appearance unset.
    if (const std::optional<ModelData_Appearance> appearance = PRCModelG_AppearanceOf(*style)) {
      body.appearance = *appearance;
    }
  }
  representation.Add(body);
  myBody.reset();
}

} // namespace quarn::internal
