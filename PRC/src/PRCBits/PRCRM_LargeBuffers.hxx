#pragma once
// Advice for the few large buffers a read fills (inflated sections, coordinate and index arrays).

#include <Base_Macros.hxx>

#include <cstddef>

namespace quarn::internal {

// Buffers smaller than this are left alone.
constexpr std::size_t PRCRM_LargeBufferBytes = std::size_t(4) << 20;

// Asks the system to back the whole 2 MiB pages inside [data, data + bytes) with huge pages, before
// they are first written: a 10 MB section then takes a handful of page faults instead of thousands.
// Advice only: nothing changes where the system refuses it or the buffer is small.
QUARN_EXPORT void PRCRM_AdviseLargeBuffer(void* data, std::size_t bytes) noexcept;

} // namespace quarn::internal
