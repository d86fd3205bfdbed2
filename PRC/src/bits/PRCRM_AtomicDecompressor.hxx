#pragma once
// Readers of the PRC bit encodings: Boolean, Character, UnsignedInteger, Integer, Double, String,
// fixed-width numbers, and the compressed arrays.

#include <Base_Memory.hxx>
#include <PRCRM_BitView.hxx>

#include <cstddef>
#include <cstdint>

namespace quarn::internal {

class QUARN_EXPORT PRCRM_AtomicDecompressor
{
public:
  static void ReadValue(PRCRM_BitView& view, bool& value) { value = view.ReadBits(1) != 0; }
  static void ReadValue(PRCRM_BitView& view, char& value) { value = static_cast<char>(view.ReadBits(8)); }
  static void ReadValue(PRCRM_BitView& view, unsigned char& value)
  {
    value = static_cast<unsigned char>(view.ReadBits(8));
  }
  // Groups of a continuation bit and a byte, least significant byte first. Bytes past the fourth
  // are consumed but cannot change a 32-bit value.
  static void ReadValue(PRCRM_BitView& view, std::uint32_t& value)
  {
    if (view.BitsLeft() >= PRCRM_BitView::WindowBits) {
      // Up to five groups and the final 0 (46 bits) from one window; longer runs take the loop.
      std::uint64_t w = view.Window();
      std::uint32_t result = 0;
      for (int group = 0; group < 5; ++group) {
        if ((w >> 63) == 0) {
          view.Advance(static_cast<std::uint64_t>(group) * 9 + 1);
          value = result;
          return;
        }
        if (group < 4) {
          result |= static_cast<std::uint32_t>((w >> 55) & 0xFFu) << (8 * group);
        }
        w <<= 9;
      }
      if ((w >> 63) == 0) {
        view.Advance(46);
        value = result;
        return;
      }
    }
    std::uint32_t result = 0;
    std::uint32_t shift = 0;
    while (view.ReadBits(1) != 0) {
      const auto byte = static_cast<std::uint32_t>(view.ReadBits(8));
      if (shift < 32) {
        result += byte << shift;
      }
      shift += 8;
    }
    value = result;
  }
  // The unsigned encoding, taken as signed: no sign extension.
  static void ReadValue(PRCRM_BitView& view, std::int32_t& value)
  {
    std::uint32_t u = 0;
    ReadValue(view, u);
    value = static_cast<std::int32_t>(u);
  }
  static void ReadValue(PRCRM_BitView& view, double& value);
  // Decodes Doubles into `values`, as ReadValue does, while the longest one (85 bits) still lies in
  // the data; returns how many it decoded, at most `count`. It never throws: the last bits of the
  // data are for ReadValue, with its checks and messages.
  static std::size_t ReadDoubleRun(PRCRM_BitView& view, double* values, std::size_t count);
  // 32 bits taken as an unsigned number and converted to the nearest float.
  static void ReadValue(PRCRM_BitView& view, float& value);
  static void ReadValue(PRCRM_BitView& view, Base_String& value);

  // Fixed width: `width` bits as a number; nothing for width <= 0.
  static void Read(PRCRM_BitView& view, std::uint32_t& value, int width);
  // Sign and magnitude in `width` bits; nothing for width < 2.
  static void Read(PRCRM_BitView& view, std::int32_t& value, int width);

  // Compressed arrays (Huffman-coded bytes and shorts, bit-width coded integers and indices).
  static void ReadCompressedCharArray(PRCRM_BitView& view, Base_Vector<char>& values, int symbolWidth);
  static void ReadCompressedCharArray(PRCRM_BitView& view, Base_Vector<char>& values, int symbolWidth, bool compressed);
  static void ReadCompressedShortArray(PRCRM_BitView& view, Base_Vector<std::int16_t>& values, int symbolWidth);
  static void ReadCompressedIntegerArray(PRCRM_BitView& view, Base_Vector<std::int32_t>& values);
  static void ReadCompressedIndicesArray(PRCRM_BitView& view, Base_Vector<std::int32_t>& values);
  static void ReadCompressedIndicesArray(PRCRM_BitView& view, Base_Vector<std::int32_t>& values, bool compressed);

private:
  static void ReadCompressedIndicesArray(PRCRM_BitView& view, Base_Vector<std::int32_t>& values,
                                         const Base_Vector<char>& widthDifferences);
};

} // namespace quarn::internal
