#pragma once
// The meshes of a part. Meshes are added directly (Add) or built on demand by providers (AddProvider):
// the first Get after a provider was added asks it to feed the representation, once, and then lets it go,
// so that what it held is released as soon as its meshes exist. A representation is a light value
// sharing its data with its copies, as a handle does.

#include "ModelData_Base.hxx"
#include "ModelData_PolyVertexSet.hxx"

#include "Base_Progress.hxx"

#include <cstddef>
#include <memory>

namespace quarn {

class ModelData_PolyRepresentationImpl;

// The meshes of a representation, in the order they were added.
class QUARN_EXPORT ModelData_PolyShapeList
{
public:
  using const_iterator = Base_Vector<ModelData_PolyVertexSet>::const_iterator;

  std::size_t Size() const { return myShapes.size(); }
  bool IsEmpty() const { return myShapes.empty(); }
  // Raises Base_Exception for an index past the end.
  const ModelData_PolyVertexSet& Value(std::size_t index) const;
  const ModelData_PolyVertexSet& operator[](std::size_t index) const { return Value(index); }
  const_iterator begin() const { return myShapes.begin(); }
  const_iterator end() const { return myShapes.end(); }

  void Append(const ModelData_PolyVertexSet& shape) { myShapes.push_back(shape); }

private:
  Base_Vector<ModelData_PolyVertexSet> myShapes;
};

class QUARN_EXPORT ModelData_PolyRepresentation
{
public:
  // Something that adds meshes to a representation when asked.
  class QUARN_EXPORT Provider
  {
  public:
    virtual ~Provider();
    // Called at most once per registration, by the representation's Get.
    virtual void Feed(ModelData_PolyRepresentation& representation, const Base_ProgressStatus& status) = 0;
  };

  // A new empty representation.
  ModelData_PolyRepresentation();
  // A null representation (holds nothing; every operation but IsNull raises Base_Exception).
  explicit ModelData_PolyRepresentation(std::nullptr_t) {}
  explicit ModelData_PolyRepresentation(const Handle(ModelData_PolyRepresentationImpl) & impl);

  bool IsNull() const { return myImpl.IsNull(); }

  // A null provider or a null set is ignored.
  void AddProvider(const std::shared_ptr<Provider>& provider);
  void Add(const ModelData_PolyVertexSet& shape);

  // The meshes, after every provider registered and not yet asked has fed this representation, in the
  // order of registration. A cancelled status stops the feeding: the providers not yet asked stay
  // registered for the next Get. A provider that raises is not asked again; the exception passes through.
  const ModelData_PolyShapeList& Get() const;
  const ModelData_PolyShapeList& Get(const Base_ProgressStatus& status) const;

  // Providers registered and not yet asked.
  std::size_t NumberOfPendingProviders() const;

  const Handle(ModelData_PolyRepresentationImpl) & Impl() const { return myImpl; }

  // Same data, not equal contents.
  friend bool operator==(const ModelData_PolyRepresentation& a, const ModelData_PolyRepresentation& b)
  {
    return a.myImpl == b.myImpl;
  }
  friend bool operator!=(const ModelData_PolyRepresentation& a, const ModelData_PolyRepresentation& b)
  {
    return !(a == b);
  }

private:
  ModelData_PolyRepresentationImpl& CheckedImpl() const;

  Handle(ModelData_PolyRepresentationImpl) myImpl;
};

// Data shared by the copies of one representation.
class QUARN_EXPORT ModelData_PolyRepresentationImpl : public Standard_Transient
{
public:
  // Base of the mesh providers: the feed entry hands the work to FeedMeshes.
  class QUARN_EXPORT Provider : public ModelData_PolyRepresentation::Provider
  {
  public:
    ~Provider() override;
    void Feed(ModelData_PolyRepresentation& representation, const Base_ProgressStatus& status) override;
    // Adds this provider's meshes to `representation`.
    virtual void FeedMeshes(ModelData_PolyRepresentation& representation, const Base_ProgressStatus& status) = 0;

    // Metadata of what the meshes are made from: Feed gives each set FeedMeshes added a copy.
    ModelData_Attributes attributes;
  };

  QUARN_DEFINE_HOST_ALLOC
  ~ModelData_PolyRepresentationImpl() override;

  ModelData_PolyShapeList shapes;
  // Entries before `next_provider` have been asked and released (null).
  Base_Vector<std::shared_ptr<ModelData_PolyRepresentation::Provider>> providers;
  std::size_t next_provider = 0;

  DEFINE_STANDARD_RTTIEXT(ModelData_PolyRepresentationImpl, Standard_Transient)
};

} // namespace quarn
