#pragma once
// Walks the representation items of one part definition and registers one mesh provider per set,
// polygonal B-rep model, B-rep model, poly-wire, curve, point set, plane and coordinate system with the
// part's poly representation. A tessellation met in the walk belongs to the provider of the nearest
// enclosing item; the items whose walk reaches none (wires, curves, planes, coordinate systems) give their
// own. Planes and coordinate systems are construction geometry. A mesh is named after its item, or after the
// nearest enclosing set that has a name when its item has none.

#include <Base_Memory.hxx>
#include <ModelData_BRepRepresentation.hxx>
#include <ModelData_PolyRepresentation.hxx>
#include <ModelData_Transformation.hxx>
#include <PRCBase_VoidEntityVisitor.hxx>
#include <PRCModelG_GraphicsState.hxx>

#include <array>
#include <memory>
#include <optional>

namespace quarn::internal {

class PRCModelG_BRepProvider;
class PRCModelG_ExactGeometry;
class PRCModelG_PolyRepresentationProvider;
class PRCModelG_Textures;
class PRCSchema_ASM_FileStructureGlobals;

class PartConverter : public PRCBase_VoidEntityVisitor<1>
{
public:
  // `scale` must outlive the converter. `globals` are those of the file structure the part definition
  // was read in: items name their local coordinate systems in them (null: no item has one).
  // `graphics` is the state in force at the part definition (PRCModelG_GraphicsState); items that
  // are not shown are left out when `skipHidden` is true.
  PartConverter(ModelData_PolyRepresentation& representation, const std::array<double, 3>& scale,
                const PRCSchema_Handle& partDefinition, const PRCSchema_ASM_FileStructureGlobals* globals,
                const PRCModelG_GraphicsState& graphics = PRCModelG_GraphicsState(), bool skipHidden = false);
  // With exact geometry (both must outlive the converter): B-rep items with a body also feed
  // `brep` and, where the options say so, mesh the body.
  void SetExactGeometry(const PRCModelG_ExactGeometry* exact, ModelData_BRepRepresentation* brep);
  // The pictures and textures the meshes' providers share (none by default: no mesh is textured).
  void SetTextures(const std::shared_ptr<PRCModelG_Textures>& textures) { myTextures = textures; }
  // Items registered that will feed a mesh made from exact geometry.
  std::size_t ExactItems() const { return myExactItems; }
  // The sets the registered items will feed, and of them the triangle sets.
  std::size_t Sets() const { return myMeshes; }
  std::size_t TriangleSets() const { return myTriangleSets; }
  ~PartConverter() override;

  using PRCBase_VoidEntityVisitor<1>::VisitEnter;
  using PRCBase_VoidEntityVisitor<1>::VisitLeave;

  bool VisitEnter(const PRCSchema_TESS_3D_Compressed& entity) override;
  bool VisitEnter(const PRCSchema_TESS_3D& entity) override;
  bool VisitEnter(const PRCSchema_RI_Set& entity) override;
  bool VisitEnter(const PRCSchema_RI_PolyBrepModel& entity) override;
  bool VisitEnter(const PRCSchema_RI_BrepModel& entity) override;
  bool VisitEnter(const PRCSchema_TESS_3D_Wire& entity) override;
  bool VisitEnter(const PRCSchema_RI_PolyWire& entity) override;
  bool VisitEnter(const PRCSchema_RI_Curve& entity) override;
  bool VisitEnter(const PRCSchema_RI_PointSet& entity) override;
  bool VisitEnter(const PRCSchema_RI_Plane& entity) override;
  bool VisitEnter(const PRCSchema_RI_CoordinateSystem& entity) override;
  void VisitLeave(const PRCSchema_RI_Set& entity) override;
  void VisitLeave(const PRCSchema_RI_PolyBrepModel& entity) override;
  void VisitLeave(const PRCSchema_RI_BrepModel& entity) override;
  void VisitLeave(const PRCSchema_RI_PolyWire& entity) override;
  void VisitLeave(const PRCSchema_RI_Curve& entity) override;
  void VisitLeave(const PRCSchema_RI_PointSet& entity) override;
  void VisitLeave(const PRCSchema_RI_Plane& entity) override;
  void VisitLeave(const PRCSchema_RI_CoordinateSystem& entity) override;

private:
  struct OpenItem {
    std::shared_ptr<PRCModelG_PolyRepresentationProvider> provider;
    std::shared_ptr<PRCModelG_BRepProvider> brep;
    std::optional<ModelData_Transformation> placement;
    PRCModelG_GraphicsState graphics;
    bool hidden = false; // the item, or a set around it, is not shown and hidden items are skipped
    Base_String name;    // the item's, else the nearest enclosing set's
  };

  void StartItem(const PRCSchema_Handle& content);
  // Starts an item whose walk reaches no tessellation: its content's own is attached here.
  void StartLeafItem(const PRCSchema_Handle& content, bool construction);
  void FinishItem();
  std::optional<ModelData_Transformation> LocalCoordinateSystem(const PRCSchema_Handle& content) const;

  ModelData_PolyRepresentation& myRepresentation;
  std::shared_ptr<PRCModelG_PolyRepresentationProvider> current_provider;
  const std::array<double, 3>* myScale;
  PRCSchema_Handle myPartDefinition;
  const PRCSchema_ASM_FileStructureGlobals* myGlobals;
  PRCModelG_GraphicsState myPartGraphics;
  bool mySkipHidden;
  const PRCModelG_ExactGeometry* myExact = nullptr;
  ModelData_BRepRepresentation* myBRep = nullptr;
  std::shared_ptr<PRCModelG_Textures> myTextures;
  std::size_t myExactItems = 0;
  std::size_t myMeshes = 0; // meshes the providers registered so far will feed
  std::size_t myTriangleSets = 0;
  // The items being walked, innermost last.
  Base_Vector<OpenItem> myOpenItems;
};

} // namespace quarn::internal
