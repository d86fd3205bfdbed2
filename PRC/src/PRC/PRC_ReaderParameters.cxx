/*
 * Gives PRC reader parameters their own implementation object and shares another's only when its
 * run-time type shows that it belongs to PRC too.
 */
#include <PRC_ReaderParameters.hxx>

#include <PRC_ReaderParametersImpl.hxx>

namespace quarn {

PRC_ReaderParameters::PRC_ReaderParameters()
    : Base_ReaderParameters(Base_MakeUnique<internal::PRC_ReaderParametersImpl>())
{
}

bool PRC_ReaderParameters::ShareFrom(const Base_ReaderParameters& other)
{
  if (!dynamic_cast<const internal::PRC_ReaderParametersImpl*>(&other.Impl())) {
    return false;
  }
  ShareImpl(other.SharedImpl());
  return true;
}

} // namespace quarn
