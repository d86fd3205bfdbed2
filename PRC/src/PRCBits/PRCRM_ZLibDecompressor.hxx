#pragma once
// Inflates one zlib-compressed section.

#include <Base_ByteView.hxx>
#include <Base_Memory.hxx>

#include <cstdint>

namespace quarn::internal {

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
};

} // namespace quarn::internal
