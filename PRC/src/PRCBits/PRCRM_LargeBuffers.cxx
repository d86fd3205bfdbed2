/*
 * Shrinks a buffer to the whole 2 MiB pages inside it and passes those to madvise on Linux,
 * leaving the system's answer unread; on other platforms it does nothing.
 */
#include <PRCRM_LargeBuffers.hxx>

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quarn::internal {

void PRCRM_AdviseLargeBuffer(void* data, std::size_t bytes) noexcept
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (data == nullptr || bytes < PRCRM_LargeBufferBytes) {
    return;
  }
  constexpr std::uintptr_t HugePage = std::uintptr_t(2) << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  // For 6 MiB at address 1 MiB, first is 2 MiB and last 6 MiB.
  const std::uintptr_t first = (begin + HugePage - 1) & ~(HugePage - 1);
  const std::uintptr_t last = (begin + bytes) & ~(HugePage - 1);
  if (first < last) {
    // The result is ignored: refused advice leaves ordinary pages.
    (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
#else
  (void)data;
  (void)bytes;
#endif
}

} // namespace quarn::internal
