#pragma once
// Readers of the PRC bit encodings: Boolean, Character, UnsignedInteger, Integer, Double, String,
// fixed-width numbers, and the compressed arrays.

#include <Base_Memory.hxx>
#include <PRCRM_BitView.hxx>

#include <cstddef>
#include <cstdint>

namespace quarn::internal {

// What a sign-and-magnitude field of width 1 holds. Formats differ there, and a reader that takes the
// other choice loses step with its stream: the compressed arrays of the interface store nothing for it,
// the compressed tessellation and the compressed B-rep store its sign bit.
enum class PRCRM_WidthOne { Empty, SignBit };

// Where the two formats that store compressed arrays differ; each reader of a compressed array takes
// the rules of its format.
struct PRCRM_ArrayRules {
  enum Form {
    // The interface's arrays, read as leniently as the format's own readers read them: a signed value
    // of width 1 is empty and widths are signed bytes; a compressed array, empty or not, ends in a
    // count that is read and dropped; a Huffman code that matches nothing ends the array in zeros; a
    // compressed array of no words and an index array of no widths leave the output as it was.
    Interface,
    // The compressed tessellation's, held to what its writers produce: a signed value of width 1 is its
    // sign bit; an empty array is its count alone; a Huffman block's words are followed by the count of
    // meaningful bits in its last word, past which nothing is read; widths above 32 bits, Huffman
    // symbols above 16 bits, codes above 32 bits and data that matches no code fail; an empty array
    // clears the output.
    Tessellation
  };
  Form form = Interface;
  const char* field = nullptr; // names the array in messages

  PRCRM_WidthOne WidthOne() const { return form == Tessellation ? PRCRM_WidthOne::SignBit : PRCRM_WidthOne::Empty; }
};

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
  static void Read(PRCRM_BitView& view, std::int32_t& value, int width)
  {
    value = ReadSignMagnitude(view, width, PRCRM_WidthOne::Empty);
  }

  // A sign bit (1: negative), then width - 1 bits of magnitude, most significant first, of which the
  // low 32 are kept. A width of 0 or less reads nothing and gives 0; so does a width of 1 when
  // `widthOne` says it is empty.
  static std::int32_t ReadSignMagnitude(PRCRM_BitView& view, int width, PRCRM_WidthOne widthOne)
  {
    if (width < (widthOne == PRCRM_WidthOne::SignBit ? 1 : 2)) {
      return 0;
    }
    bool negative;
    std::uint32_t magnitude;
    if (width <= PRCRM_BitView::WindowBits && static_cast<std::uint64_t>(width) <= view.BitsLeft()) {
      const std::uint64_t bits = view.Window() >> (64 - width);
      view.Advance(static_cast<std::uint64_t>(width));
      negative = (bits >> (width - 1)) != 0;
      magnitude = static_cast<std::uint32_t>(bits & ((std::uint64_t(1) << (width - 1)) - 1));
    } else {
      // Wider than a window, or cut short by the end of the data: the sign and the magnitude read
      // apart (a field the data cuts short fails on the first of them that does not fit).
      negative = view.ReadBits(1) != 0;
      magnitude = static_cast<std::uint32_t>(view.ReadBits(width - 1));
    }
    return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
  }

  // Compressed arrays (Huffman-coded bytes and shorts, bit-width coded integers and indices), with
  // the interface's rules.
  static void ReadCompressedCharArray(PRCRM_BitView& view, Base_Vector<char>& values, int symbolWidth);
  static void ReadCompressedCharArray(PRCRM_BitView& view, Base_Vector<char>& values, int symbolWidth, bool compressed);
  static void ReadCompressedShortArray(PRCRM_BitView& view, Base_Vector<std::int16_t>& values, int symbolWidth);
  static void ReadCompressedIntegerArray(PRCRM_BitView& view, Base_Vector<std::int32_t>& values);
  static void ReadCompressedIndicesArray(PRCRM_BitView& view, Base_Vector<std::int32_t>& values);
  static void ReadCompressedIndicesArray(PRCRM_BitView& view, Base_Vector<std::int32_t>& values, bool compressed);
  // The same arrays with the rules of another format, the compressed flag given (the integer array
  // reads its own). Each throws PRCBase_Exception, naming `rules.field`, for a count or widths that
  // cannot fit in the bits that remain and for what the rules refuse.
  static void ReadCompressedCharArray(PRCRM_BitView& view, Base_Vector<std::uint8_t>& values, int symbolWidth,
                                      bool compressed, const PRCRM_ArrayRules& rules);
  static void ReadCompressedShortArray(PRCRM_BitView& view, Base_Vector<std::uint16_t>& values, int symbolWidth,
                                       bool compressed, const PRCRM_ArrayRules& rules);
  static void ReadCompressedIntegerArray(PRCRM_BitView& view, Base_Vector<std::int32_t>& values,
                                         const PRCRM_ArrayRules& rules);
  static void ReadCompressedIndicesArray(PRCRM_BitView& view, Base_Vector<std::int32_t>& values, bool compressed,
                                         const PRCRM_ArrayRules& rules);

private:
  static void ReadCompressedIndicesArray(PRCRM_BitView& view, Base_Vector<std::int32_t>& values,
                                         const Base_Vector<char>& widthDifferences);
};

} // namespace quarn::internal
