#pragma once
// The exact geometry of a part: Open CASCADE shapes in the model's length unit, each with its
// appearance. Shapes are added directly or built on demand by providers, once, on the first Get; a
// representation shares its data with its copies, as a handle does.

#include "Base_Macros.hxx"
#include "Base_Memory.hxx"
#include "ModelData_Appearance.hxx"
#include "ModelData_Base.hxx"

#include <Standard_Transient.hxx>
#include <TopoDS_Shape.hxx>

#include <cstddef>
#include <memory>

namespace quarn {

struct ModelData_BRepBody {
  TopoDS_Shape shape;
  ModelData_Appearance appearance; // Default when the file gives none
  // Position, in the part's poly representations taken in order, of the mesh that stands for the
  // same item; NoMesh when none does. Writers of exact geometry write the other meshes as they are.
  static constexpr std::size_t NoMesh = static_cast<std::size_t>(-1);
  std::size_t mesh_index = NoMesh;
};

class ModelData_BRepRepresentationImpl;

class QUARN_EXPORT ModelData_BRepRepresentation
{
public:
  class QUARN_EXPORT Provider
  {
  public:
    virtual ~Provider();
    // Called at most once per registration, by the representation's Get. Must not throw.
    virtual void FeedBodies(ModelData_BRepRepresentation& representation) = 0;
  };

  ModelData_BRepRepresentation();
  explicit ModelData_BRepRepresentation(const Handle(ModelData_BRepRepresentationImpl) & impl);

  // A null provider or a null shape is ignored.
  void AddProvider(const std::shared_ptr<Provider>& provider);
  void Add(const ModelData_BRepBody& body);
  // The bodies, after every provider not yet asked has fed this representation.
  const Base_Vector<ModelData_BRepBody>& Get() const;
  std::size_t NumberOfPendingProviders() const;

private:
  Handle(ModelData_BRepRepresentationImpl) myImpl;
};

class QUARN_EXPORT ModelData_BRepRepresentationImpl : public Standard_Transient
{
public:
  QUARN_DEFINE_HOST_ALLOC
  ~ModelData_BRepRepresentationImpl() override;

  Base_Vector<ModelData_BRepBody> bodies;
  Base_Vector<std::shared_ptr<ModelData_BRepRepresentation::Provider>> providers;
  std::size_t next_provider = 0;

  DEFINE_STANDARD_RTTIEXT(ModelData_BRepRepresentationImpl, Standard_Transient)
};

} // namespace quarn
