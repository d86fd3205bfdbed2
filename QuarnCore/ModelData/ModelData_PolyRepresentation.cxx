/*
 * Holds the shapes of a representation and produces them on demand. Providers wait in a queue
 * until Get runs them in the order they were added; each appends its shapes to the shared data,
 * and Get returns the whole list. Although Get is const, it changes that data, so all copies of
 * the representation see the shapes and no provider runs twice.
 */
#include <ModelData_PolyRepresentation.hxx>

#include <Base_Exception.hxx>

#include <string>

IMPLEMENT_STANDARD_RTTIEXT(quarn::ModelData_PolyRepresentationImpl, Standard_Transient)

namespace quarn {

const ModelData_PolyVertexSet& ModelData_PolyShapeList::Value(std::size_t index) const
{
  if (index >= myShapes.size()) {
    throw Base_Exception(Base_UTF16String("ModelData_PolyShapeList: no shape " + std::to_string(index) + " among " +
                                          std::to_string(myShapes.size())));
  }
  return myShapes[index];
}

ModelData_PolyRepresentation::Provider::~Provider() = default;

ModelData_PolyRepresentationImpl::Provider::~Provider() = default;

void ModelData_PolyRepresentationImpl::Provider::Feed(ModelData_PolyRepresentation& representation,
                                                      const Base_ProgressStatus& status)
{
  // Remembers where this provider's shapes will begin. If 3 shapes are there and FeedMeshes adds
  // 2, only indices 3 and 4 receive the attributes.
  const std::size_t before = representation.Impl().IsNull() ? 0 : representation.Impl()->shapes.Size();
  FeedMeshes(representation, status);
  if (attributes.IsEmpty() || representation.Impl().IsNull()) {
    return;
  }
  const ModelData_PolyShapeList& shapes = representation.Impl()->shapes;
  for (std::size_t i = before; i < shapes.Size(); ++i) {
    // The copy shares its data with the listed shape, so the assignment reaches the shape in the
    // list; it replaces the attributes the shape had.
    ModelData_PolyVertexSet set = shapes[i];
    set.ChangeAttributes() = attributes;
  }
}

ModelData_PolyRepresentationImpl::~ModelData_PolyRepresentationImpl() = default;

// A default representation has data of its own and is empty, not null.
ModelData_PolyRepresentation::ModelData_PolyRepresentation() : myImpl(new ModelData_PolyRepresentationImpl()) {}

ModelData_PolyRepresentation::ModelData_PolyRepresentation(const Handle(ModelData_PolyRepresentationImpl) & impl)
    : myImpl(impl)
{
}

ModelData_PolyRepresentationImpl& ModelData_PolyRepresentation::CheckedImpl() const
{
  if (myImpl.IsNull()) {
    throw Base_Exception(Base_UTF16String("ModelData_PolyRepresentation: the representation is null"));
  }
  return *myImpl;
}

void ModelData_PolyRepresentation::AddProvider(const std::shared_ptr<Provider>& provider)
{
  auto& data = CheckedImpl();
  if (provider) {
    data.providers.push_back(provider);
  }
}

void ModelData_PolyRepresentation::Add(const ModelData_PolyVertexSet& shape)
{
  auto& data = CheckedImpl();
  if (!shape.IsNull()) {
    data.shapes.Append(shape);
  }
}

const ModelData_PolyShapeList& ModelData_PolyRepresentation::Get() const
{
  return Get(Base_ProgressStatus());
}

// Cancellation is tested between providers. If it comes after the first of 3, the shapes fed so
// far are returned and 2 providers stay pending; a later Get carries on with the second.
const ModelData_PolyShapeList& ModelData_PolyRepresentation::Get(const Base_ProgressStatus& status) const
{
  auto& data = CheckedImpl();
  // The provider is taken out of its slot before it runs, so that a provider calling Get or AddProvider
  // on this representation neither runs twice nor sees a moved vector.
  while (data.next_provider < data.providers.size() && !status.WasCanceled()) {
    std::shared_ptr<Provider> provider = std::move(data.providers[data.next_provider]);
    ++data.next_provider;
    // A second handle to the same data, because Feed needs a representation it may change and this
    // method is const.
    ModelData_PolyRepresentation self(myImpl);
    provider->Feed(self, status);
  }
  // The queue is emptied only once all have run. A nested Get may already have done so, which
  // leaves 0 and 0 and ends the outer loop as well.
  if (data.next_provider == data.providers.size()) {
    data.providers.clear();
    data.next_provider = 0;
  }
  return data.shapes;
}

std::size_t ModelData_PolyRepresentation::NumberOfPendingProviders() const
{
  const auto& data = CheckedImpl();
  // A provider that is running has left the queue and is not counted.
  return data.providers.size() - data.next_provider;
}

} // namespace quarn
