#pragma once
// Exact geometry in the host model: which context each body belongs to, and per B-rep item the shape
// of its body (placed and scaled like the item's tessellation) and its mesh for the item's poly
// representation. The bodies of one transfer are built, and meshed, together on the host's pool when
// the first of them is asked for, and what failed is said once for them all. Building and meshing take
// place in the modeling module (PRCModelG_ExactModule.hxx), loaded then.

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
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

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
  // Angular deflection in degrees; 0 takes the default.
  double mesh_angle = 0;
  // Threads that build and mesh bodies at once (Base_TaskGroup's count: 0 every core).
  unsigned threads = 1;
  // The file read, named in messages.
  Base_String file;
  // Set by PRCModelG_ExactGeometry and shared by the bodies of one transfer, so that a missing modeling
  // module is reported once per reader rather than once per body.
  std::shared_ptr<std::atomic<bool>> unavailable_reported;
};

class PRCModelG_ExactBody;
class PRCModelG_PolyRepresentationProvider;

// The bodies of one transfer: built (and those that are meshed, meshed) in one parallel pass each, the
// first time one of them is asked for; the faces that failed and the items that fell back to their own
// tessellation are then said in one warning, with the details at info level.
class PRCModelG_ExactFile : public std::enable_shared_from_this<PRCModelG_ExactFile>
{
public:
  explicit PRCModelG_ExactFile(const PRCModelG_ExactGeometryOptions& options);

  // `meshed`: the item's mesh is made from the body; `tessellated`: the item has a tessellation of
  // its own to fall back to.
  void Add(const std::shared_ptr<PRCModelG_ExactBody>& body, bool meshed, bool tessellated);
  // Builds every body added and not built yet.
  void BuildShapes();
  // Builds and meshes every body added as meshed and not meshed yet.
  void BuildMeshes();

private:
  struct Entry {
    std::weak_ptr<PRCModelG_ExactBody> body;
    bool meshed = false;
    bool reported = false;
  };
  void Run(bool meshes);
  // Under myMutex, after a pass: one warning for what failed in the bodies not reported yet, and the
  // details of each at info level.
  void Report(const std::vector<std::shared_ptr<PRCModelG_ExactBody>>& bodies, const std::vector<Entry*>& entries);

  PRCModelG_ExactGeometryOptions myOptions;
  std::mutex myMutex;
  std::vector<Entry> myEntries;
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
  // The bodies of this transfer, built together.
  const std::shared_ptr<PRCModelG_ExactFile>& File() const { return myFile; }

private:
  PRCModelG_ExactGeometryOptions myOptions;
  std::shared_ptr<PRCModelG_ExactFile> myFile;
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
  // The faces counted as skipped, where and why.
  const Base_Vector<PRCModelG_FaceFailure>& Failures() const { return myFailures; }
  // Whether the shape has an edge (an empty body, of which files hold many with only a box, has none);
  // false before Shape().
  bool HasEdges() const { return myHasEdges; }
  // Whether the item shows its own tessellation instead: it has one and its body gave no face or not
  // every face. Builds the shape.
  bool FallsBack();
  // For messages: the item's kind and name, the body's kind.
  const Base_String& Item() const { return myItem; }

private:
  friend class PRCModelG_ExactFile;
  // Building and meshing proper, without the file; they log nothing (they run on the pool).
  void BuildOwn();
  void MeshOwn();
  // Built, and not every face (or none) was.
  bool Incomplete() const;

  PRCSchema_Handle myBody;
  Base_String myItem;
  double myTolerance;
  double myContextScale;
  std::array<double, 3> myScale;
  std::optional<ModelData_Transformation> myPlacement;
  PRCModelG_ExactGeometryOptions myOptions;
  std::size_t myWeight; // the body's faces: the larger are built first
  // Held by its bodies (which the file holds weakly): it lives as long as one of them.
  std::shared_ptr<PRCModelG_ExactFile> myFile;
  bool myTessellated = false;
  bool myBuilt = false;
  bool myHasEdges = false;
  PRCModelG_ShapeCounts myCounts;
  Base_Vector<PRCModelG_FaceFailure> myFailures;
  TopoDS_Shape myShape;
  // The mesh, made by MeshOwn and handed over by Mesh.
  bool myMeshed = false;
  Base_Vector<double> myPoints;
  Base_Vector<double> myNormals;
  Base_Vector<std::int32_t> myIndices;
};

// Feeds the exact body of one item, with the item's appearance, to a part's B-rep representation.
class PRCModelG_BRepProvider : public ModelData_BRepRepresentation::Provider
{
public:
  // `item` is the item's mesh provider: the body shows the appearance its mesh shows.
  PRCModelG_BRepProvider(std::shared_ptr<PRCModelG_ExactBody> body,
                         std::shared_ptr<const PRCModelG_PolyRepresentationProvider> item);
  void FeedBodies(ModelData_BRepRepresentation& representation) override;

  // The position of the item's mesh in the part's meshes.
  std::size_t mesh_index = ModelData_BRepBody::NoMesh;

private:
  std::shared_ptr<PRCModelG_ExactBody> myBody;
  std::shared_ptr<const PRCModelG_PolyRepresentationProvider> myItem;
};

} // namespace quarn::internal
