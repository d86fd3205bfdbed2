// Fuzz target: the compressed-array decoders (Huffman-coded bytes and shorts, bit-width coded
// integers and indices) over raw bits.
//
// Input: a control byte, then the bits. Control bits 0-2 pick the decoder: 0 character array, 1 the
// same with its compression flag given (bit 3), 2 short array, 3 integer array, 4 indices array, 5 the
// same with its flag given (bit 3), 6-7 one of each in turn; bits 4-7 the symbol width of the Huffman
// decoders less one (1 to 16 bits). Arrays are read one after the other until the bits run out. The
// parser's error is an orderly end (fuzz_Refusal.hxx), and so is the std::overflow_error that the
// Huffman decoder raises, as it says, for a reversed field with a 1 past its 32nd bit.

#include "fuzz_Refusal.hxx"

#include <PRCRM_AtomicDecompressor.hxx>
#include <PRCRM_BitView.hxx>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

using namespace quarn;
using namespace quarn::internal;

extern "C" int QuarnFuzzCompressedArraysOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size < 1) {
    return 0;
  }
  const std::uint8_t control = data[0];
  const int kind = control & 7;
  const bool flag = (control & 8) != 0;
  const int symbolWidth = (control >> 4) + 1;
  constexpr std::size_t PaddingBytes = 4;
  std::vector<std::uint8_t> bytes(data + 1, data + size);
  bytes.insert(bytes.end(), PaddingBytes, 0);
  PRCRM_BitView view(Base_ByteView(bytes.data(), bytes.size()), false, PaddingBytes);
  quarn::fuzz::RunStep<std::overflow_error>("compressed arrays", [&] {
    Base_Vector<char> chars;
    Base_Vector<std::int16_t> shorts;
    Base_Vector<std::int32_t> integers;
    for (int round = 0; view.BitsLeft() > 0; ++round) {
      const std::uint64_t before = view.BitOffset();
      switch (kind < 6 ? kind : round % 6) {
      case 0:
        PRCRM_AtomicDecompressor::ReadCompressedCharArray(view, chars, symbolWidth);
        break;
      case 1:
        PRCRM_AtomicDecompressor::ReadCompressedCharArray(view, chars, symbolWidth, flag);
        break;
      case 2:
        PRCRM_AtomicDecompressor::ReadCompressedShortArray(view, shorts, symbolWidth);
        break;
      case 3:
        PRCRM_AtomicDecompressor::ReadCompressedIntegerArray(view, integers);
        break;
      case 4:
        PRCRM_AtomicDecompressor::ReadCompressedIndicesArray(view, integers);
        break;
      default:
        PRCRM_AtomicDecompressor::ReadCompressedIndicesArray(view, integers, flag);
        break;
      }
      if (view.BitOffset() == before) {
        return; // an empty array that takes no bits: reading on would repeat it
      }
    }
  });
  return 0;
}

#ifndef QUARN_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  return QuarnFuzzCompressedArraysOneInput(data, size);
}
#endif
