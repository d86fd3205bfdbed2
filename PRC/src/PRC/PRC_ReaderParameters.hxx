#pragma once
// Parameters of the PRC reader. The reader has no settings of its own: those of the host's reader
// parameters apply. Copies share one implementation object.

#include <Base_Macros.hxx>
#include <Base_ReaderParameters.hxx>

namespace quarn {

class QUARN_EXPORT PRC_ReaderParameters : public Base_ReaderParameters
{
public:
  PRC_ReaderParameters();

  // Makes this object share the implementation of `other` when that belongs to PRC parameters;
  // otherwise false and nothing changes.
  bool ShareFrom(const Base_ReaderParameters& other);
};

} // namespace quarn
