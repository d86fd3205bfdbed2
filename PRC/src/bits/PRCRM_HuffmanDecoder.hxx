#pragma once
// Decoder of the Huffman blocks inside compressed byte and 16-bit arrays, for every format that has
// them.
//
// A block holds its own code table (fields written least significant bit first) followed by the coded
// values (codes matched most significant bit first). Formats differ in what they accept of a block;
// PRCRM_HuffmanRules says how.

#include <Base_Memory.hxx>
#include <PRCRM_BitView.hxx>

#include <climits>
#include <cstdint>

namespace quarn::internal {

struct PRCRM_HuffmanRules {
  // Messages read "<owner>[: <field>:] Huffman block: <what> at bit <offset in the block>".
  const char* owner;
  const char* field;
  // Above these the block fails: the width of the caller's symbols, of the code-length fields, and a
  // code's length.
  int max_symbol_width;
  std::uint32_t max_length_width;
  std::uint32_t max_code_length;
  // Elements a block may give when they cannot be held to its data: its table has a code of length 0
  // (which matches without consuming bits) or no entry at all.
  std::uint64_t max_output_without_data;
  // Strict: where codes overlap, the shortest matching one wins, the first in the table among equal
  // ones, and data that matches no code (or values coded without a table) fails. Lenient: the first
  // matching one of the table sorted by code wins, and from the first element that no code matches,
  // the elements stay 0.
  bool strict;
};

class QUARN_EXPORT PRCRM_HuffmanDecoder
{
public:
  // Codes longer than this cannot be compared with one peek of the view; a table holding one is refused.
  static constexpr std::uint32_t MaxCodeLength = 64;
  // The compressed arrays' bound on elements without data: a one-symbol alphabet codes any number of
  // equal values in no bits; this bounds what such a block can make us allocate (16 MiB of bytes,
  // 32 MiB of 16-bit values).
  static constexpr std::uint64_t MaxOutputWithoutData = std::uint64_t(1) << 24;
  // The rules of the interface's compressed arrays: any symbol width, any code-length width (of its
  // 8 bits), codes up to MaxCodeLength, MaxOutputWithoutData, lenient.
  static constexpr PRCRM_HuffmanRules ArrayRules{"PRC", nullptr, INT_MAX, 255, MaxCodeLength, MaxOutputWithoutData,
                                                 false};

  // Decodes the block that starts at the view's position into `values` (each element the low 8
  // bits of its symbol), replacing what they held, with the compressed arrays' rules. `symbolWidth`
  // is the width of the table's symbols; a negative width reads as 0.
  //
  // Throws PRCBase_Exception for a table or output count that cannot fit in the bits that remain,
  // a code longer than MaxCodeLength, an output count above what the block's data can code (each
  // element takes at least the shortest code length) or, without such a bound, above
  // MaxOutputWithoutData; std::overflow_error for a reversed field with a 1 past its 32nd bit.
  static void DecodeBlock(PRCRM_BitView& view, int symbolWidth, Base_Vector<char>& values);
  // The same with 16-bit output (the low 16 bits of each symbol).
  static void DecodeBlock(PRCRM_BitView& view, int symbolWidth, Base_Vector<std::int16_t>& values);
  // The same with other rules, into bytes (char, std::uint8_t) or 16-bit values (std::int16_t,
  // std::uint16_t); it also throws PRCBase_Exception for what the rules refuse.
  template <class T>
  static void DecodeBlock(PRCRM_BitView& view, int symbolWidth, const PRCRM_HuffmanRules& rules,
                          Base_Vector<T>& values);

private:
  // `width` bits, the first read being the least significant. At most 32 significant bits: a 1
  // past the 32nd bit throws std::overflow_error "boost::dynamic_bitset::to_ulong overflow".
  // A width of 0 or less reads nothing and gives 0.
  static std::uint64_t ReadReversedBits(PRCRM_BitView& view, int width);
};

} // namespace quarn::internal
