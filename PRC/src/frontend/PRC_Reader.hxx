#pragma once
// Reader of PRC files (ISO 14739-1): ReadFile parses the file into PRC entities, Transfer turns them
// into a host model.

#include "Base_Macros.hxx"
#include "Base_Reader.hxx"
#include "PRC_ReaderParameters.hxx"

namespace quarn {

class QUARN_EXPORT PRC_Reader : public Base_Reader
{
public:
  PRC_Reader();

  // The reader's parameters; changes made through the reference apply to the next ReadFile and
  // Transfer, and assigning other PRC parameters to it makes the reader share them.
  PRC_ReaderParameters& Parameters();
  const PRC_ReaderParameters& Parameters() const;
};

} // namespace quarn
