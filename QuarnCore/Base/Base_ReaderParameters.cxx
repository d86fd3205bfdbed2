/*
 * Forwards the settings to one implementation object held by shared pointer, which checks and
 * stores the values. The constructor, through Adopt, and ShareImpl both refuse null, so the
 * forwarding calls dereference the pointer without testing it. What a setter of the implementation
 * throws passes through unchanged.
 */
#include <Base_ReaderParameters.hxx>

#include <Base_ReaderParametersImpl.hxx>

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

double Base_ReaderParameters::UnitScale() const
{
  return myImpl->UnitScale();
}

void Base_ReaderParameters::SetUnitScale(double scale)
{
  myImpl->SetUnitScale(scale);
}

bool Base_ReaderParameters::ReadHiddenElements() const
{
  return myImpl->ReadHiddenElements();
}

void Base_ReaderParameters::SetReadHiddenElements(bool read)
{
  myImpl->SetReadHiddenElements(read);
}

unsigned Base_ReaderParameters::Threads() const
{
  return myImpl->Threads();
}

void Base_ReaderParameters::SetThreads(unsigned threads)
{
  myImpl->SetThreads(threads);
}

std::uint64_t Base_ReaderParameters::MaxMemory() const
{
  return myImpl->MaxMemory();
}

void Base_ReaderParameters::SetMaxMemory(std::uint64_t bytes)
{
  myImpl->SetMaxMemory(bytes);
}

// Handles on one object are equal without looking at the settings. Otherwise the virtual IsEqual
// decides, which also compares the classes.
bool operator==(const Base_ReaderParameters& a, const Base_ReaderParameters& b)
{
  return a.SharesImplWith(b) || a.Impl() == b.Impl();
}

void Base_ReaderParameters::ShareImpl(std::shared_ptr<Base_ReaderParametersImpl> impl)
{
  if (!impl) {
    throw std::invalid_argument("Base_ReaderParameters: no implementation object");
  }
  // Moves this handle alone: handles copied from it earlier keep the old object. The null test
  // comes first, so a refused call leaves the handle as it was.
  myImpl = std::move(impl);
}

} // namespace quarn
