#pragma once
// Implementation object of the PRC reader's parameters: the host's settings, under a class of its
// own so that the host can tell PRC parameters from those of other readers.

#include <Base_Macros.hxx>
#include <Base_ReaderParametersImpl.hxx>

#include <boost/serialization/access.hpp>

namespace quarn::internal {

// Made with Base_New (quarn_malloc) and destroyed with Base_Delete (quarn_free). Serialized by
// run-time type, class version 0, with no export key.
class QUARN_EXPORT PRC_ReaderParametersImpl : public Base_ReaderParametersImpl
{
public:
  PRC_ReaderParametersImpl() = default;
  ~PRC_ReaderParametersImpl() override;

  // Instantiated for boost::archive::binary_iarchive and binary_oarchive.
  template <class Archive> void serialize(Archive& archive, unsigned int version);
};

} // namespace quarn::internal
