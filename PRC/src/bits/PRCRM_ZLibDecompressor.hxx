#pragma once
// Inflates one zlib-compressed section.

#include <Base_ByteView.hxx>
#include <Base_Memory.hxx>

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

  // Appends every byte the zlib stream inflates to. A damaged stream raises the library's
  // zlib_error; output beyond `maxInflatedSize` raises PRCBase_Exception.
  static void Decompress(const Base_ByteView& compressed, Base_Vector<std::uint8_t>& inflated,
                         std::uint64_t maxInflatedSize = DefaultMaxInflatedSize);
  // The same into a buffer grown without clearing (the reader's own path).
  static void Decompress(const Base_ByteView& compressed, PRCRM_InflatedBytes& inflated,
                         std::uint64_t maxInflatedSize = DefaultMaxInflatedSize);
};

} // namespace quarn::internal
