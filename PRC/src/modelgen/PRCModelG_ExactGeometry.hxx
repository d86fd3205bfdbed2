#pragma once
// Exact geometry in the host model: which context each body belongs to, and per B-rep item the shape
// of its body (placed and scaled like the item's tessellation), built once when first asked, and its
// mesh for the item's poly representation. Building and meshing take place in the modeling module
// (PRCModelG_ExactModule.hxx), loaded then.

#include <Base_Memory.hxx>
#include <ModelData_Appearance.hxx>
#include <ModelData_BRepRepresentation.hxx>
#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_Transformation.hxx>
#include <PRCModelG_ExactModule.hxx>
#include <PRCSchema_BaseEntity.hxx>

#include <TopoDS_Shape.hxx>

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <unordered_map>

namespace quarn::internal {

class PRCBase_Model;
class PRCSchema_RI_BrepModel;
class PRCSchema_TOPO_Context;

// Plain values from the reader parameters.
struct PRCModelG_ExactGeometryOptions {
  // Mesh an item from its exact geometry even when it has a tessellation of its own.
  bool prefer_exact = false;
  // Chordal deflection in file units; 0 derives it from the context's tolerance and the body's size.
  double mesh_deflection = 0;
  // Set by PRCModelG_ExactGeometry and shared by the bodies of one transfer, so that a missing modeling
  // module is reported once per reader rather than once per body.
  std::shared_ptr<std::atomic<bool>> unavailable_reported;
};

class PRCModelG_ExactGeometry
{
public:
  PRCModelG_ExactGeometry(const PRCBase_Model& model, const PRCModelG_ExactGeometryOptions& options);

  // The context that lists `body`, or null.
  const PRCSchema_TOPO_Context* ContextOf(const PRCSchema_BaseEntity* body) const;
  const PRCModelG_ExactGeometryOptions& Options() const { return myOptions; }
  // Whether shapes can be built and meshed: loads the modeling module on the first call; when it cannot
  // be loaded, says so once (for all the bodies of this transfer) and returns false.
  bool CanBuild() const;

private:
  PRCModelG_ExactGeometryOptions myOptions;
  std::unordered_map<const PRCSchema_BaseEntity*, const PRCSchema_TOPO_Context*> myContexts;
};

// One item's body. Holds the body's entity until the shape is built.
class PRCModelG_ExactBody
{
public:
  // `scale` and `placement` as for the item's tessellation: the placement takes body coordinates into
  // part coordinates, then the scale applies. `item`, when given, is the item whose body it is, named in
  // messages.
  PRCModelG_ExactBody(const PRCSchema_Handle& body, const PRCSchema_TOPO_Context& context,
                      const std::array<double, 3>& scale, const std::optional<ModelData_Transformation>& placement,
                      const PRCModelG_ExactGeometryOptions& options, const PRCSchema_RI_BrepModel* item = nullptr);

  // The shape in the host model's unit; null when nothing could be built. Never throws.
  const TopoDS_Shape& Shape();
  // The shape's triangles (flat per face, with per-corner normals) appended to `set`. Never throws: a
  // failure is logged once, as a warning that names the item.
  void Mesh(ModelData_IndexedTriangleSet& set);
  // What building the shape made of the body's faces (zeros before).
  const PRCModelG_ShapeCounts& Counts() const { return myCounts; }
  // Whether the shape has an edge (an empty body, of which files hold many with only a box, has none);
  // false before Shape().
  bool HasEdges() const { return myHasEdges; }

private:
  PRCSchema_Handle myBody;
  Base_String myItem; // for messages: the item's kind and name, the body's kind
  double myTolerance;
  double myContextScale;
  std::array<double, 3> myScale;
  std::optional<ModelData_Transformation> myPlacement;
  PRCModelG_ExactGeometryOptions myOptions;
  bool myBuilt = false;
  bool myHasEdges = false;
  PRCModelG_ShapeCounts myCounts;
  TopoDS_Shape myShape;
};

// Feeds the exact body of one item, with the item's appearance, to a part's B-rep representation.
class PRCModelG_BRepProvider : public ModelData_BRepRepresentation::Provider
{
public:
  PRCModelG_BRepProvider(std::shared_ptr<PRCModelG_ExactBody> body, const PRCSchema_Handle& style);
  void FeedBodies(ModelData_BRepRepresentation& representation) override;

  // The position of the item's mesh in the part's meshes.
  std::size_t mesh_index = ModelData_BRepBody::NoMesh;

private:
  std::shared_ptr<PRCModelG_ExactBody> myBody;
  PRCSchema_Handle myStyle;
};

} // namespace quarn::internal
