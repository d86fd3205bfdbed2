#include <Base_Memory.hxx>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <unordered_map>

#include <malloc.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quarn {

namespace {
std::atomic<long> allocationsBeforeFailure{-1};

// Bytes of the live blocks, the same measure at allocation and at free whichever thread frees: a
// small block as the system allocator sized it (malloc_usable_size, at most a few bytes over what was
// asked), a large one (LargeBlocks) as asked, since the allocator's size of an aligned block counts
// the slack it was cut from. Relaxed: a count, ordered with nothing else.
std::atomic<std::uint64_t> usedBytes{0};
// The smallest limit of the live scopes (Unlimited without one).
std::atomic<std::uint64_t> limitBytes{Base_MemoryBudget::Unlimited};

// What the budget last refused on this thread, for the exception that Base_AllocateOrThrow raises.
struct Refusal {
  std::uint64_t size = 0; // 0: none
  std::uint64_t limit = 0;
  std::uint64_t used = 0;
};
thread_local Refusal lastRefusal;

std::mutex& ScopeMutex()
{
  static std::mutex mutex;
  return mutex;
}
std::multiset<std::uint64_t>& ScopeLimits()
{
  static std::multiset<std::uint64_t> limits;
  return limits;
}

// "1.50 GiB", "12.0 MiB", "300 bytes"; from 1000 of a unit on, the next one ("0.98 GiB").
void FormatBytes(char* out, std::size_t size, std::uint64_t bytes)
{
  const double value = static_cast<double>(bytes);
  if (bytes >= 1000 * (std::uint64_t(1) << 20)) {
    std::snprintf(out, size, "%.2f GiB", value / double(std::uint64_t(1) << 30));
  } else if (bytes >= 1000 * (std::uint64_t(1) << 10)) {
    std::snprintf(out, size, "%.1f MiB", value / double(std::uint64_t(1) << 20));
  } else if (bytes >= 1000) {
    std::snprintf(out, size, "%.1f KiB", value / 1024.0);
  } else {
    std::snprintf(out, size, "%llu bytes", static_cast<unsigned long long>(bytes));
  }
}

// Blocks of this size and more (inflated sections, value arrays, meshes) start on a huge-page
// boundary and ask for transparent huge pages: a freshly written block then costs one page fault per
// 2 MiB instead of one per 4 KiB. The tail that does not fill a huge page keeps small pages, so a
// block written to its end holds no more memory than before, and one written in part at most one
// partly used huge page more.
constexpr std::uintptr_t HugePageBytes = std::uintptr_t(2) << 20;

// The sizes of the live large blocks. Only a pointer on a huge-page boundary is looked up here, which
// the system allocator's small blocks never are (they follow a chunk header): the lock is taken once
// for each large block, never for a small one.
std::mutex& LargeMutex()
{
  static std::mutex mutex;
  return mutex;
}
std::unordered_map<const void*, std::uint64_t>& LargeBlocks()
{
  static std::unordered_map<const void*, std::uint64_t> blocks;
  return blocks;
}

void* AllocateLarge(std::size_t size)
{
  void* block = nullptr;
  if (posix_memalign(&block, HugePageBytes, size) != 0) {
    return nullptr;
  }
  try {
    const std::lock_guard<std::mutex> lock(LargeMutex());
    LargeBlocks()[block] = size;
  } catch (...) {
    std::free(block);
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

// What a block counts for; a large block is forgotten when `forget`.
std::uint64_t CountedSize(void* block, bool forget)
{
  if ((reinterpret_cast<std::uintptr_t>(block) & (HugePageBytes - 1)) == 0) {
    const std::lock_guard<std::mutex> lock(LargeMutex());
    const auto found = LargeBlocks().find(block);
    if (found != LargeBlocks().end()) {
      const std::uint64_t size = found->second;
      if (forget) {
        LargeBlocks().erase(found);
      }
      return size;
    }
  }
  return malloc_usable_size(block);
}
} // namespace

void* quarn_malloc(std::size_t size)
{
  long left = allocationsBeforeFailure.load(std::memory_order_relaxed);
  // Take one success from the hook's count; a reset to -1 meanwhile ends the failure mode.
  while (left > 0 && !allocationsBeforeFailure.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
  }
  if (left == 0) {
    return nullptr;
  }
  const std::uint64_t asked = size == 0 ? 1 : size;
  const std::uint64_t limit = limitBytes.load(std::memory_order_relaxed);
  // Under a limit the block is counted before it is made, so that threads allocating at once cannot
  // pass the limit together; the count is then corrected to the block's real size.
  std::uint64_t counted = 0;
  if (limit != Base_MemoryBudget::Unlimited) {
    if (asked > limit) {
      lastRefusal = Refusal{asked, limit, usedBytes.load(std::memory_order_relaxed)};
      return nullptr;
    }
    const std::uint64_t before = usedBytes.fetch_add(asked, std::memory_order_relaxed);
    if (before > limit - asked) {
      usedBytes.fetch_sub(asked, std::memory_order_relaxed);
      lastRefusal = Refusal{asked, limit, before};
      return nullptr;
    }
    counted = asked;
  }
  void* block = asked >= HugePageBytes ? AllocateLarge(asked) : std::malloc(asked);
  if (!block) {
    usedBytes.fetch_sub(counted, std::memory_order_relaxed);
    return nullptr;
  }
  const std::uint64_t made = CountedSize(block, false);
  const std::uint64_t now = usedBytes.fetch_add(made - counted, std::memory_order_relaxed) + made - counted;
  if (counted != 0 && now > limit) {
    // The allocator's rounding of a small block took the count past the limit.
    usedBytes.fetch_sub(made, std::memory_order_relaxed);
    CountedSize(block, true);
    std::free(block);
    lastRefusal = Refusal{asked, limit, now - made};
    return nullptr;
  }
  return block;
}

void quarn_free(void* pointer)
{
  if (pointer) {
    usedBytes.fetch_sub(CountedSize(pointer, true), std::memory_order_relaxed);
  }
  std::free(pointer);
}

void Base_ThrowAllocationFailure(std::size_t size)
{
  const Refusal refusal = lastRefusal;
  lastRefusal = Refusal();
  if (refusal.size != 0 && refusal.size == (size == 0 ? 1 : size)) {
    throw Base_MemoryBudgetExceeded(refusal.limit, refusal.used, refusal.size);
  }
  throw std::bad_alloc();
}

std::uint64_t Base_MemoryBudget::DefaultLimit() noexcept
{
  constexpr std::uint64_t Ceiling = std::uint64_t(4) << 30;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) {
    return Ceiling;
  }
  return std::min(Ceiling, static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 2);
}

std::uint64_t Base_MemoryBudget::Used() noexcept
{
  return usedBytes.load(std::memory_order_relaxed);
}

std::uint64_t Base_MemoryBudget::Limit() noexcept
{
  return limitBytes.load(std::memory_order_relaxed);
}

std::uint64_t Base_MemoryBudget::Available() noexcept
{
  const std::uint64_t limit = Limit();
  if (limit == Unlimited) {
    return Unlimited;
  }
  const std::uint64_t used = Used();
  return used >= limit ? 0 : limit - used;
}

void Base_MemoryBudget::Require(std::uint64_t bytes)
{
  const std::uint64_t limit = Limit();
  const std::uint64_t used = Used();
  if (limit != Unlimited && (bytes > limit || used > limit - bytes)) {
    throw Base_MemoryBudgetExceeded(limit, used, bytes);
  }
}

Base_MemoryBudget::Scope::Scope(std::uint64_t limit) : myLimit(limit)
{
  const std::lock_guard<std::mutex> lock(ScopeMutex());
  ScopeLimits().insert(myLimit);
  limitBytes.store(*ScopeLimits().begin(), std::memory_order_relaxed);
}

Base_MemoryBudget::Scope::~Scope()
{
  const std::lock_guard<std::mutex> lock(ScopeMutex());
  std::multiset<std::uint64_t>& limits = ScopeLimits();
  limits.erase(limits.find(myLimit));
  limitBytes.store(limits.empty() ? Unlimited : *limits.begin(), std::memory_order_relaxed);
}

Base_MemoryBudgetExceeded::Base_MemoryBudgetExceeded(std::uint64_t limit, std::uint64_t used,
                                                     std::uint64_t requested) noexcept
    : myLimit(limit)
{
  char limitText[32];
  char usedText[32];
  char requestedText[32];
  FormatBytes(limitText, sizeof limitText, limit);
  FormatBytes(usedText, sizeof usedText, used);
  FormatBytes(requestedText, sizeof requestedText, requested);
  std::snprintf(myText, sizeof myText,
                "memory budget exceeded: %s more would take this process past its budget of %s (%s in use)",
                requestedText, limitText, usedText);
}

const char* Base_MemoryBudgetExceeded::what() const noexcept
{
  return myText;
}

void quarn_SetAllocationFailureAfter(long successes)
{
  allocationsBeforeFailure.store(successes < 0 ? -1 : successes);
}

} // namespace quarn
