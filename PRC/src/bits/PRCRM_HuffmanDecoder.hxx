#pragma once
// Decoder of the Huffman blocks inside compressed byte and 16-bit arrays.
//
// A block holds its own code table (fields written least significant bit first) followed by the
// coded values (codes matched most significant bit first against the table sorted by code).

#include <Base_Memory.hxx>
#include <PRCRM_BitView.hxx>

#include <cstdint>

namespace quarn::internal {

class QUARN_EXPORT PRCRM_HuffmanDecoder
{
public:
  // Codes longer than this cannot be compared with one peek of the view; a table holding one is refused.
  static constexpr std::uint32_t MaxCodeLength = 64;
  // Elements a block may produce when it cannot be held to its data: its table has a code of length
  // 0 (which matches without consuming bits) or no entry at all. A one-symbol alphabet codes any
  // number of equal values in no bits; this bounds what such a block can make us allocate
  // (16 MiB of bytes, 32 MiB of 16-bit values).
  static constexpr std::uint64_t MaxOutputWithoutData = std::uint64_t(1) << 24;

  // Decodes the block that starts at the view's position into `values` (each element the low 8
  // bits of its symbol), replacing what they held. `symbolWidth` is the width of the table's
  // symbols; a negative width reads as 0.
  //
  // Throws PRCBase_Exception for a table or output count that cannot fit in the bits that remain,
  // a code longer than MaxCodeLength, an output count above what the block's data can code (each
  // element takes at least the shortest code length) or, without such a bound, above
  // MaxOutputWithoutData; std::overflow_error for a reversed field with a 1 past its 32nd bit.
  static void DecodeBlock(PRCRM_BitView& view, int symbolWidth, Base_Vector<char>& values);
  // The same with 16-bit output (the low 16 bits of each symbol).
  static void DecodeBlock(PRCRM_BitView& view, int symbolWidth, Base_Vector<std::int16_t>& values);

private:
  friend class PRCRM_AtomicDecompressor;

  // `width` bits, the first read being the least significant. At most 32 significant bits: a 1
  // past the 32nd bit throws std::overflow_error "boost::dynamic_bitset::to_ulong overflow".
  // A width of 0 or less reads nothing and gives 0.
  static std::uint64_t ReadReversedBits(PRCRM_BitView& view, int width);

  template <class T> static void Decode(PRCRM_BitView& view, int symbolWidth, Base_Vector<T>& values);
};

} // namespace quarn::internal
