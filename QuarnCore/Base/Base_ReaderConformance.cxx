/*
 * Finds a reader's conformance interface by a run-time cast of its private object, which gives
 * null otherwise.
 */
#include <Base_ReaderConformance.hxx>

#include <Base_Reader.hxx>
#include <Base_Reader_Private.hxx>

namespace quarn {

Base_ReaderConformance::~Base_ReaderConformance() = default;

const Base_ReaderConformance* Base_ReaderConformance::Of(const Base_Reader& reader)
{
  return dynamic_cast<const Base_ReaderConformance*>(&reader.Private());
}

} // namespace quarn
