#pragma once
// Host memory: every allocation of the host and of its plug-ins goes through quarn_malloc/quarn_free.

#include "Base_Macros.hxx"

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace quarn {

// Returns null when no memory can be had; callers raise std::bad_alloc.
QUARN_EXPORT void* quarn_malloc(std::size_t size);
QUARN_EXPORT void quarn_free(void* pointer);

// Test hook: after `successes` further successful allocations every quarn_malloc returns null, until
// the hook is reset with a negative value (the default).
QUARN_EXPORT void quarn_SetAllocationFailureAfter(long successes);

// quarn_malloc that raises std::bad_alloc instead of returning null.
inline void* Base_AllocateOrThrow(std::size_t size)
{
  void* p = quarn_malloc(size);
  if (!p) {
    throw std::bad_alloc();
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
