/*
 * Collects exact shapes in a shared data object and runs the registered providers on demand. Get
 * drains the providers, which feed bodies back through a second representation on the same data,
 * so copies see the result too.
 */
#include <ModelData_BRepRepresentation.hxx>

IMPLEMENT_STANDARD_RTTIEXT(quarn::ModelData_BRepRepresentationImpl, Standard_Transient)

namespace quarn {

ModelData_BRepRepresentation::Provider::~Provider() = default;

ModelData_BRepRepresentationImpl::~ModelData_BRepRepresentationImpl() = default;

ModelData_BRepRepresentation::ModelData_BRepRepresentation() : myImpl(new ModelData_BRepRepresentationImpl()) {}

ModelData_BRepRepresentation::ModelData_BRepRepresentation(const Handle(ModelData_BRepRepresentationImpl) & impl)
    : myImpl(impl.IsNull() ? Handle(ModelData_BRepRepresentationImpl)(new ModelData_BRepRepresentationImpl()) : impl)
{
}

void ModelData_BRepRepresentation::AddProvider(const std::shared_ptr<Provider>& provider)
{
  if (provider) {
    myImpl->providers.push_back(provider);
  }
}

void ModelData_BRepRepresentation::Add(const ModelData_BRepBody& body)
{
  if (!body.shape.IsNull()) {
    myImpl->bodies.push_back(body);
  }
}

const Base_Vector<ModelData_BRepBody>& ModelData_BRepRepresentation::Get() const
{
  auto& data = *myImpl;
  // Taken out of its slot before it runs, as for meshes: a provider that calls Get runs once.
  while (data.next_provider < data.providers.size()) {
    // The local pointer keeps the provider alive even if it registers others and the vector
    // reallocates. A nested Get drains the rest and resets the list, which ends this loop.
    std::shared_ptr<Provider> provider = std::move(data.providers[data.next_provider]);
    ++data.next_provider;
    ModelData_BRepRepresentation self(myImpl);
    provider->FeedBodies(self);
  }
  data.providers.clear();
  data.next_provider = 0;
  return data.bodies;
}

std::size_t ModelData_BRepRepresentation::NumberOfPendingProviders() const
{
  return myImpl->providers.size() - myImpl->next_provider;
}

} // namespace quarn
