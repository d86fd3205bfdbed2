#include <Base_Memory.hxx>

#include <atomic>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quarn {

namespace {
std::atomic<long> allocationsBeforeFailure{-1};

// Blocks of this size and more (inflated sections, value arrays, meshes) start on a huge-page
// boundary and ask for transparent huge pages: a freshly written block then costs one page fault per
// 2 MiB instead of one per 4 KiB. The tail that does not fill a huge page keeps small pages, so a
// block written to its end holds no more memory than before, and one written in part at most one
// partly used huge page more.
constexpr std::uintptr_t HugePageBytes = std::uintptr_t(2) << 20;

void* AllocateLarge(std::size_t size)
{
  void* block = nullptr;
  if (posix_memalign(&block, HugePageBytes, size) != 0) {
    return nullptr;
  }
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const std::size_t whole = size & ~(HugePageBytes - 1);
  if (whole != 0) {
    (void)madvise(block, whole, MADV_HUGEPAGE); // advice only: refused, the block keeps small pages
  }
#endif
  return block;
}
} // namespace

void* quarn_malloc(std::size_t size)
{
  long left = allocationsBeforeFailure.load(std::memory_order_relaxed);
  // Take one success from the budget; a reset to -1 meanwhile ends the failure mode.
  while (left > 0 && !allocationsBeforeFailure.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
  }
  if (left == 0) {
    return nullptr;
  }
  if (size >= HugePageBytes) {
    return AllocateLarge(size);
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
