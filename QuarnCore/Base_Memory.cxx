#include <Base_Memory.hxx>

#include <atomic>
#include <cstdlib>

namespace quarn {

namespace {
std::atomic<long> allocationsBeforeFailure{-1};
}

void* quarn_malloc(std::size_t size)
{
  long left = allocationsBeforeFailure.load(std::memory_order_relaxed);
  // Take one success from the budget; a reset to -1 meanwhile ends the failure mode.
  while (left > 0 && !allocationsBeforeFailure.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
  }
  if (left == 0) {
    return nullptr;
  }
  return std::malloc(size == 0 ? 1 : size);
}

void quarn_free(void* pointer)
{
  std::free(pointer);
}

void quarn_SetAllocationFailureAfter(long successes)
{
  allocationsBeforeFailure.store(successes < 0 ? -1 : successes);
}

} // namespace quarn
