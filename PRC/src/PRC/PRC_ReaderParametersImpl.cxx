#include <PRC_ReaderParametersImpl.hxx>

#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/void_cast.hpp>

namespace quarn::internal {

PRC_ReaderParametersImpl::~PRC_ReaderParametersImpl() = default;

template <class Archive> void PRC_ReaderParametersImpl::serialize(Archive& archive, unsigned int /*version*/)
{
  // Lets archives save and load the object through a pointer to the host's class.
  boost::serialization::void_cast_register<PRC_ReaderParametersImpl, Base_ReaderParametersImpl>();
  archive& boost::serialization::base_object<Base_ReaderParametersImpl>(*this);
}

// The template's body is visible only here, so these two instantiations are what other units link
// to; another archive type needs its own line.
template QUARN_EXPORT void PRC_ReaderParametersImpl::serialize(boost::archive::binary_iarchive&, unsigned int);
template QUARN_EXPORT void PRC_ReaderParametersImpl::serialize(boost::archive::binary_oarchive&, unsigned int);

} // namespace quarn::internal
