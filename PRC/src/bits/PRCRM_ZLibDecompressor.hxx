#pragma once
// Inflates one zlib-compressed section.

#include <Base_ByteView.hxx>
#include <Base_Memory.hxx>

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace quarn::internal {

// Host allocation whose element construction without arguments leaves the bytes as they are: a
// buffer that the inflater fills completely is not cleared first (nor its pages touched twice).
template <class T> struct PRCRM_UninitializedAllocator : Base_Allocator<T> {
  using value_type = T;
  template <class U> struct rebind {
    using other = PRCRM_UninitializedAllocator<U>;
  };
  PRCRM_UninitializedAllocator() noexcept = default;
  template <class U> PRCRM_UninitializedAllocator(const PRCRM_UninitializedAllocator<U>&) noexcept {}
  template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
  template <class U, class... Args> void construct(U* p, Args&&... args)
  {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// Inflated bytes: grown without clearing, filled by the inflater.
using PRCRM_InflatedBytes = std::vector<std::uint8_t, PRCRM_UninitializedAllocator<std::uint8_t>>;

class QUARN_EXPORT PRCRM_ZLibDecompressor
{
public:
  // No real section comes near it (the largest seen inflate to a few tens of MiB); an inflation
  // bomb stops here with PRCBase_Exception instead of exhausting memory.
  static constexpr std::uint64_t DefaultMaxInflatedSize = std::uint64_t(1) << 30; // 1 GiB
  // Deflate codes at best 258 bytes in 2 bits: no stream inflates to more than this many bytes for
  // each of its own, and no buffer is made larger than that bound.
  static constexpr std::uint64_t MaxRatio = 1032;

  // Appends every byte the zlib stream inflates to, then `paddingBytes` zero bytes (the buffer is
  // sized for them from the start, so that they never move the data). A damaged stream raises the
  // library's zlib_error. The inflation stops as soon as the buffer would pass `maxInflatedSize`
  // (what it held counted), raising PRCBase_Exception, or what remains of the memory budget
  // (Base_MemoryBudget), raising Base_MemoryBudgetExceeded; either way `inflated` is emptied.
  static void Decompress(const Base_ByteView& compressed, Base_Vector<std::uint8_t>& inflated,
                         std::uint64_t maxInflatedSize = DefaultMaxInflatedSize, std::size_t paddingBytes = 0);
  // The same into a buffer grown without clearing (the reader's own path).
  static void Decompress(const Base_ByteView& compressed, PRCRM_InflatedBytes& inflated,
                         std::uint64_t maxInflatedSize = DefaultMaxInflatedSize, std::size_t paddingBytes = 0);
};

} // namespace quarn::internal
