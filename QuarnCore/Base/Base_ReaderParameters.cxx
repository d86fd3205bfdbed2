#include <Base_ReaderParameters.hxx>

#include <stdexcept>

namespace quarn {

namespace {

std::shared_ptr<Base_ReaderParametersImpl> Adopt(Base_UniquePtr<Base_ReaderParametersImpl> impl)
{
  if (!impl) {
    throw std::invalid_argument("Base_ReaderParameters: no implementation object");
  }
  // If the control block cannot be had, shared_ptr deletes the object itself: release first.
  return std::shared_ptr<Base_ReaderParametersImpl>(impl.release(), Base_Deleter(),
                                                    Base_Allocator<Base_ReaderParametersImpl>());
}

} // namespace

Base_ReaderParameters::Base_ReaderParameters(Base_UniquePtr<Base_ReaderParametersImpl> impl)
    : myImpl(Adopt(std::move(impl)))
{
}

Base_ReaderParameters::~Base_ReaderParameters() = default;

void Base_ReaderParameters::ShareImpl(std::shared_ptr<Base_ReaderParametersImpl> impl)
{
  if (!impl) {
    throw std::invalid_argument("Base_ReaderParameters: no implementation object");
  }
  myImpl = std::move(impl);
}

} // namespace quarn
