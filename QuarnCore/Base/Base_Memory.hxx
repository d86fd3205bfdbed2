#pragma once
// Host memory: every allocation of the host and of its plug-ins goes through quarn_malloc/quarn_free.

#include "Base_Macros.hxx"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace quarn {

// Returns null when no memory can be had, or when the block would take the process past its memory
// budget (Base_MemoryBudget); callers raise std::bad_alloc (Base_AllocateOrThrow says which).
QUARN_EXPORT void* quarn_malloc(std::size_t size);
QUARN_EXPORT void quarn_free(void* pointer);

// Test hook: after `successes` further successful allocations every quarn_malloc returns null, until
// the hook is reset with a negative value (the default).
QUARN_EXPORT void quarn_SetAllocationFailureAfter(long successes);

// The memory budget of the process. quarn_malloc counts the bytes of every live block (as the system
// allocator sized it); while a Scope lives, a block that would take the count past the smallest limit
// of the live scopes is refused. The count is the process's, not a read's: a free cannot tell which
// read made its block, blocks outlive the read that made them (the model), and a read's tasks allocate
// on the pool's threads; and what a host has to bound is what its process holds. A limit therefore
// covers what the process holds already (models read before) as well as what the read adds.
class QUARN_EXPORT Base_MemoryBudget
{
public:
  static constexpr std::uint64_t Unlimited = ~std::uint64_t(0);

  // 4 GiB or half the machine's physical memory, whichever is less.
  static std::uint64_t DefaultLimit() noexcept;
  // Bytes held in live quarn_malloc blocks.
  static std::uint64_t Used() noexcept;
  // The limit in force: the smallest of the live scopes' limits, Unlimited without one.
  static std::uint64_t Limit() noexcept;
  // What may still be allocated under the limit (0 when the count is past it).
  static std::uint64_t Available() noexcept;
  // For memory that does not come from quarn_malloc but that a read holds for the same purpose (file
  // bytes read from a pipe, a decoded stream): raises Base_MemoryBudgetExceeded when `bytes` more would
  // not fit under the limit. Nothing is counted.
  static void Require(std::uint64_t bytes);

  // A limit for as long as the object lives, on every thread; scopes nest, and the smallest limit
  // of the live ones holds.
  class QUARN_EXPORT Scope
  {
  public:
    explicit Scope(std::uint64_t limit);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

  private:
    std::uint64_t myLimit;
  };
};

// A block or a requirement that the memory budget refused. A std::bad_alloc, so that every handler of
// a failed allocation handles it, with a sentence that says what was refused and under which limit.
class QUARN_EXPORT Base_MemoryBudgetExceeded : public std::bad_alloc
{
public:
  Base_MemoryBudgetExceeded(std::uint64_t limit, std::uint64_t used, std::uint64_t requested) noexcept;
  const char* what() const noexcept override;
  std::uint64_t Limit() const noexcept { return myLimit; }

private:
  std::uint64_t myLimit;
  char myText[192];
};

// After quarn_malloc returned null: raises Base_MemoryBudgetExceeded when the budget refused this
// thread's last block, else std::bad_alloc.
[[noreturn]] QUARN_EXPORT void Base_ThrowAllocationFailure(std::size_t size);

// quarn_malloc that raises instead of returning null.
inline void* Base_AllocateOrThrow(std::size_t size)
{
  void* p = quarn_malloc(size);
  if (!p) {
    Base_ThrowAllocationFailure(size);
  }
  return p;
}

template <class T> struct Base_Allocator {
  using value_type = T;
  Base_Allocator() noexcept = default;
  template <class U> Base_Allocator(const Base_Allocator<U>&) noexcept {}
  T* allocate(std::size_t n)
  {
    static_assert(alignof(T) <= alignof(std::max_align_t), "quarn_malloc gives only fundamental alignment");
    constexpr std::size_t size = sizeof(T); // NOLINT(bugprone-sizeof-expression): T may be a pointer
    if (n > std::size_t(-1) / size) {
      throw std::bad_alloc();
    }
    return static_cast<T*>(Base_AllocateOrThrow(n * size));
  }
  void deallocate(T* p, std::size_t) noexcept { quarn_free(p); }
  template <class U> bool operator==(const Base_Allocator<U>&) const noexcept { return true; }
  template <class U> bool operator!=(const Base_Allocator<U>&) const noexcept { return false; }
};

template <class T> using Base_Vector = std::vector<T, Base_Allocator<T>>;
using Base_String = std::basic_string<char, std::char_traits<char>, Base_Allocator<char>>;

// Objects on the host heap.
template <class T, class... Args> T* Base_New(Args&&... args)
{
  static_assert(alignof(T) <= alignof(std::max_align_t), "quarn_malloc gives only fundamental alignment");
  void* p = Base_AllocateOrThrow(sizeof(T));
  try {
    return ::new (p) T(std::forward<Args>(args)...);
  } catch (...) {
    quarn_free(p);
    throw;
  }
}

template <class T> void Base_Delete(T* p) noexcept
{
  if (!p) {
    return;
  }
  void* raw = p;
  if constexpr (std::is_polymorphic_v<T>) {
    raw = dynamic_cast<void*>(p);
  }
  p->~T();
  quarn_free(raw);
}

struct Base_Deleter {
  template <class T> void operator()(T* p) const noexcept { Base_Delete(p); }
};

template <class T> using Base_UniquePtr = std::unique_ptr<T, Base_Deleter>;

template <class T, class... Args> Base_UniquePtr<T> Base_MakeUnique(Args&&... args)
{
  return Base_UniquePtr<T>(Base_New<T>(std::forward<Args>(args)...));
}

template <class T, class... Args> std::shared_ptr<T> Base_MakeShared(Args&&... args)
{
  return std::allocate_shared<T>(Base_Allocator<T>(), std::forward<Args>(args)...);
}

} // namespace quarn
