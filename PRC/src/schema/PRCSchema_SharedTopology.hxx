#pragma once

#include <cstdint>

namespace quarn::internal {

// Mixed into the topology, curve and surface classes: the entities that pointers store and share by number.
class PRCSchema_SharedTopology
{
public:
  // Entity levels the stored entity spans, itself and whatever its own references reach included;
  // set by the pointer that stores it, 0 while it is not stored.
  std::uint32_t shared_height = 0;
  // Bits a walk of the stored entity passes over, the targets of its own references included each
  // time they are met; set with `shared_height`.
  std::uint64_t shared_bits = 0;

protected:
  ~PRCSchema_SharedTopology() = default;
};

} // namespace quarn::internal
