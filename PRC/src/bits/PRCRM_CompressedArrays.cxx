// The compressed-array readers of PRCRM_AtomicDecompressor, with the rules of either format that
// stores such arrays (PRCRM_ArrayRules).

#include <PRCRM_AtomicDecompressor.hxx>

#include <PRCBase_Exception.hxx>
#include <PRCRM_HuffmanDecoder.hxx>

#include <algorithm>
#include <cstddef>
#include <string>
#include <type_traits>

namespace quarn::internal {

namespace {

constexpr PRCRM_ArrayRules InterfaceRules{};

bool IsTessellation(const PRCRM_ArrayRules& rules)
{
  return rules.form == PRCRM_ArrayRules::Tessellation;
}

[[noreturn]] void Fail(const PRCRM_BitView& view, const PRCRM_ArrayRules& rules, const std::string& what)
{
  std::string message = IsTessellation(rules) ? "PRC compressed tessellation" : "PRC compressed array";
  if (rules.field != nullptr) {
    message += std::string(": ") + rules.field;
  }
  throw PRCBase_Exception(message + ": " + what + " at bit " + std::to_string(view.BitOffset()));
}

void CheckCount(const PRCRM_BitView& view, const PRCRM_ArrayRules& rules, std::uint64_t count, std::uint64_t bitsEach,
                const char* what)
{
  if (count > view.BitsLeft() / bitsEach) {
    Fail(view, rules,
         what + (" " + std::to_string(count)) + " cannot fit in the " + std::to_string(view.BitsLeft()) +
             " bits that remain");
  }
}

std::uint32_t ReadUnsigned(PRCRM_BitView& view)
{
  std::uint32_t value = 0;
  PRCRM_AtomicDecompressor::ReadValue(view, value);
  return value;
}

// The four bytes of a word, each with its bits reversed.
std::uint32_t ReverseBytesBits(std::uint32_t x)
{
  x = ((x >> 1) & 0x55555555u) | ((x & 0x55555555u) << 1);
  x = ((x >> 2) & 0x33333333u) | ((x & 0x33333333u) << 2);
  return ((x >> 4) & 0x0F0F0F0Fu) | ((x & 0x0F0F0F0Fu) << 4);
}

// A tessellation holds the elements a block codes without data to a multiple of its section's size and
// to 2^25 values (no real mesh comes near it: a one-face tessellation of that many triangles would be
// 400 MiB of points).
constexpr std::uint64_t TessellationValuesWithoutData = std::uint64_t(1) << 25;

// The block of `words` 32-bit words at the view's position. Its bit sequence is each byte's bits from
// the least significant up: the bytes are kept with their bits reversed, so that the block reads most
// significant bit first. The interface's block reads on into four zero bytes after its words; the
// tessellation's ends at the count of meaningful bits that follows them.
template <class T>
void ReadHuffmanBlock(PRCRM_BitView& view, std::uint32_t words, int symbolWidth, const PRCRM_ArrayRules& rules,
                      Base_Vector<T>& values)
{
  CheckCount(view, rules, words, 32, "Huffman words");
  const std::size_t size = static_cast<std::size_t>(words) * 4;
  Base_Vector<std::uint8_t> block(size + 8, 0);
  for (std::size_t i = 0; i < size; i += 4) {
    const std::uint32_t word = ReverseBytesBits(static_cast<std::uint32_t>(view.ReadBits(32)));
    for (int b = 0; b < 4; ++b) {
      block[i + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(word >> (24 - 8 * b));
    }
  }
  PRCRM_BitView blockView(Base_ByteView(block.data(), block.size()), false, 4);
  if (!IsTessellation(rules)) {
    PRCRM_HuffmanDecoder::DecodeBlock(blockView, symbolWidth, PRCRM_HuffmanDecoder::ArrayRules, values);
    return;
  }
  const std::uint32_t lastBits = ReadUnsigned(view);
  if (lastBits > 32) {
    Fail(view, rules, "Huffman block with " + std::to_string(lastBits) + " bits in its last word");
  }
  blockView.EndDataAt(32 * (static_cast<std::uint64_t>(words) - 1) + lastBits);
  PRCRM_HuffmanRules huffman{};
  huffman.owner = "PRC compressed tessellation";
  huffman.field = rules.field;
  huffman.max_symbol_width = 16;
  huffman.max_length_width = 32;
  huffman.max_code_length = 32;
  const std::uint64_t sectionBits = view.BitOffset() + view.BitsLeft();
  huffman.max_output_without_data = std::min(TessellationValuesWithoutData, 64 * sectionBits);
  huffman.strict = true;
  PRCRM_HuffmanDecoder::DecodeBlock(blockView, symbolWidth, huffman, values);
}

// A byte (bytesEach 1) or 16-bit array: its count, then the elements plain (low byte first) or a
// Huffman block.
template <class T>
void ReadArray(PRCRM_BitView& view, Base_Vector<T>& values, int symbolWidth, bool compressed, int bytesEach,
               const PRCRM_ArrayRules& rules)
{
  const std::uint32_t count = ReadUnsigned(view);
  if (count == 0 && IsTessellation(rules)) {
    values.clear();
    return;
  }
  if (!compressed) {
    CheckCount(view, rules, count, 8 * static_cast<std::uint64_t>(bytesEach), "count");
    values.resize(count);
    for (T& value : values) {
      std::uint32_t v = 0;
      for (int b = 0; b < bytesEach; ++b) {
        v |= static_cast<std::uint32_t>(view.ReadBits(8)) << (8 * b);
      }
      value = static_cast<T>(static_cast<std::make_unsigned_t<T>>(v));
    }
    return;
  }
  if (count > 0) {
    ReadHuffmanBlock(view, count, symbolWidth, rules, values);
  }
  if (!IsTessellation(rules)) {
    ReadUnsigned(view); // the count of meaningful bits in the last word, which this form does not use
  }
}

// The width of a signed value as its array stores it: a signed byte for the interface, an unsigned one
// for the tessellation.
template <class Byte> int WidthOf(Byte b, bool tessellation)
{
  const auto u = static_cast<std::uint8_t>(b);
  return tessellation ? static_cast<int>(u) : static_cast<int>(static_cast<std::int8_t>(u));
}

// The bits that the signed values of these widths take; more than the view holds (or, for the
// tessellation, a width above 32) ends the read before the output is sized.
template <class WidthAt>
void CheckValueBits(const PRCRM_BitView& view, const PRCRM_ArrayRules& rules, std::size_t count, WidthAt widthAt)
{
  const bool tessellation = IsTessellation(rules);
  const int smallest = rules.WidthOne() == PRCRM_WidthOne::SignBit ? 1 : 2;
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const int width = widthAt(i);
    if (tessellation && width > 32) {
      Fail(view, rules, "field width " + std::to_string(width) + " above 32");
    }
    if (width >= smallest) {
      total += static_cast<std::uint64_t>(width);
    }
  }
  if (total > view.BitsLeft()) {
    Fail(view, rules,
         std::to_string(total) + " bits of values cannot fit in the " + std::to_string(view.BitsLeft()) +
             " bits that remain");
  }
}

void ReadIntegerValues(PRCRM_BitView& view, Base_Vector<std::int32_t>& values, const PRCRM_ArrayRules& rules)
{
  const bool compressed = view.ReadBits(1) != 0;
  Base_Vector<std::uint8_t> widths;
  ReadArray(view, widths, 6, compressed, 1, rules);
  const bool tessellation = IsTessellation(rules);
  CheckValueBits(view, rules, widths.size(), [&](std::size_t i) { return WidthOf(widths[i], tessellation); });
  values.resize(widths.size());
  const PRCRM_WidthOne widthOne = rules.WidthOne();
  for (std::size_t i = 0; i < widths.size(); ++i) {
    values[i] = PRCRM_AtomicDecompressor::ReadSignMagnitude(view, WidthOf(widths[i], tessellation), widthOne);
  }
}

// Each value is the difference from the previous element; its width is the previous width plus a
// stored difference, modulo 64, the first width the first difference as it stands.
template <class Byte>
void ReadIndexValues(PRCRM_BitView& view, const Base_Vector<Byte>& differences, const PRCRM_ArrayRules& rules,
                     Base_Vector<std::int32_t>& values)
{
  const bool tessellation = IsTessellation(rules);
  if (differences.empty()) {
    if (tessellation) {
      values.clear();
    }
    return;
  }
  const auto nextWidth = [&](int previous, std::size_t i) {
    return (previous + WidthOf(differences[i], tessellation)) & 63;
  };
  {
    int width = WidthOf(differences[0], tessellation);
    CheckValueBits(view, rules, differences.size(), [&](std::size_t i) {
      if (i > 0) {
        width = nextWidth(width, i);
      }
      return width;
    });
  }
  values.resize(differences.size());
  const PRCRM_WidthOne widthOne = rules.WidthOne();
  int width = WidthOf(differences[0], tessellation);
  auto value = static_cast<std::uint32_t>(PRCRM_AtomicDecompressor::ReadSignMagnitude(view, width, widthOne));
  values[0] = static_cast<std::int32_t>(value);
  for (std::size_t i = 1; i < differences.size(); ++i) {
    width = nextWidth(width, i);
    value += static_cast<std::uint32_t>(PRCRM_AtomicDecompressor::ReadSignMagnitude(view, width, widthOne));
    values[i] = static_cast<std::int32_t>(value);
  }
}

} // namespace

void PRCRM_AtomicDecompressor::ReadCompressedCharArray(PRCRM_BitView& view, Base_Vector<char>& values, int symbolWidth)
{
  const bool compressed = view.ReadBits(1) != 0;
  ReadArray(view, values, symbolWidth, compressed, 1, InterfaceRules);
}

void PRCRM_AtomicDecompressor::ReadCompressedCharArray(PRCRM_BitView& view, Base_Vector<char>& values, int symbolWidth,
                                                       bool compressed)
{
  ReadArray(view, values, symbolWidth, compressed, 1, InterfaceRules);
}

void PRCRM_AtomicDecompressor::ReadCompressedShortArray(PRCRM_BitView& view, Base_Vector<std::int16_t>& values,
                                                        int symbolWidth)
{
  const bool compressed = view.ReadBits(1) != 0;
  ReadArray(view, values, symbolWidth, compressed, 2, InterfaceRules);
}

void PRCRM_AtomicDecompressor::ReadCompressedIntegerArray(PRCRM_BitView& view, Base_Vector<std::int32_t>& values)
{
  ReadIntegerValues(view, values, InterfaceRules);
}

void PRCRM_AtomicDecompressor::ReadCompressedIndicesArray(PRCRM_BitView& view, Base_Vector<std::int32_t>& values)
{
  const bool compressed = view.ReadBits(1) != 0;
  ReadCompressedIndicesArray(view, values, compressed);
}

void PRCRM_AtomicDecompressor::ReadCompressedIndicesArray(PRCRM_BitView& view, Base_Vector<std::int32_t>& values,
                                                          bool compressed)
{
  Base_Vector<char> differences;
  ReadArray(view, differences, 6, compressed, 1, InterfaceRules);
  ReadCompressedIndicesArray(view, values, differences);
}

void PRCRM_AtomicDecompressor::ReadCompressedIndicesArray(PRCRM_BitView& view, Base_Vector<std::int32_t>& values,
                                                          const Base_Vector<char>& widthDifferences)
{
  ReadIndexValues(view, widthDifferences, InterfaceRules, values);
}

void PRCRM_AtomicDecompressor::ReadCompressedCharArray(PRCRM_BitView& view, Base_Vector<std::uint8_t>& values,
                                                       int symbolWidth, bool compressed, const PRCRM_ArrayRules& rules)
{
  ReadArray(view, values, symbolWidth, compressed, 1, rules);
}

void PRCRM_AtomicDecompressor::ReadCompressedShortArray(PRCRM_BitView& view, Base_Vector<std::uint16_t>& values,
                                                        int symbolWidth, bool compressed, const PRCRM_ArrayRules& rules)
{
  ReadArray(view, values, symbolWidth, compressed, 2, rules);
}

void PRCRM_AtomicDecompressor::ReadCompressedIntegerArray(PRCRM_BitView& view, Base_Vector<std::int32_t>& values,
                                                          const PRCRM_ArrayRules& rules)
{
  ReadIntegerValues(view, values, rules);
}

void PRCRM_AtomicDecompressor::ReadCompressedIndicesArray(PRCRM_BitView& view, Base_Vector<std::int32_t>& values,
                                                          bool compressed, const PRCRM_ArrayRules& rules)
{
  Base_Vector<std::uint8_t> differences;
  ReadArray(view, differences, 6, compressed, 1, rules);
  ReadIndexValues(view, differences, rules, values);
}

} // namespace quarn::internal
