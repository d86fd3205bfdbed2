// The compressed-array readers of PRCRM_AtomicDecompressor.

#include <PRCRM_AtomicDecompressor.hxx>

#include <PRCRM_HuffmanDecoder.hxx>

#include <cstddef>

namespace quarn::internal {

namespace {

// The 4 n bytes of a Huffman block, each stored with its bits reversed, then the block decoded.
// `readReversed` is the decoder's reversed-field reader, reachable from the decompressor only.
template <class T>
void ReadHuffmanBlock(PRCRM_BitView& view, std::uint32_t wordCount, int symbolWidth, Base_Vector<T>& values,
                      std::uint64_t (*readReversed)(PRCRM_BitView&, int))
{
  view.CheckCount(wordCount, 32);
  const std::size_t size = static_cast<std::size_t>(wordCount) * 4;
  Base_Vector<std::uint8_t> block(size + 4, 0);
  for (std::size_t i = 0; i < size; ++i) {
    block[i] = static_cast<std::uint8_t>(readReversed(view, 8));
  }
  // The zero bytes after the block are readable as data: a final code may run into them.
  PRCRM_BitView blockView(Base_ByteView(block.data(), block.size()));
  PRCRM_HuffmanDecoder::DecodeBlock(blockView, symbolWidth, values);
}

// Bits that the fixed-width signed values of these widths take (widths below 2 take none); more
// than the view holds ends the read before the output is sized.
template <class Widths> void CheckValueBits(const PRCRM_BitView& view, std::size_t count, Widths widthAt)
{
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const int width = widthAt(i);
    if (width >= 2) {
      total += static_cast<std::uint64_t>(width);
    }
  }
  if (total > view.BitsLeft()) {
    view.ThrowPastEnd(total);
  }
}

int SignedWidth(char c)
{
  return static_cast<signed char>(c);
}

} // namespace

void PRCRM_AtomicDecompressor::ReadCompressedCharArray(PRCRM_BitView& view, Base_Vector<char>& values, int symbolWidth)
{
  const bool compressed = view.ReadBits(1) != 0;
  ReadCompressedCharArray(view, values, symbolWidth, compressed);
}

void PRCRM_AtomicDecompressor::ReadCompressedCharArray(PRCRM_BitView& view, Base_Vector<char>& values, int symbolWidth,
                                                       bool compressed)
{
  std::uint32_t count = 0;
  ReadValue(view, count);
  if (!compressed) {
    view.CheckCount(count, 8);
    values.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      values[i] = static_cast<char>(view.ReadBits(8));
    }
    return;
  }
  if (count > 0) {
    ReadHuffmanBlock(view, count, symbolWidth, values, &PRCRM_HuffmanDecoder::ReadReversedBits);
  }
  std::uint32_t dropped = 0;
  ReadValue(view, dropped);
}

void PRCRM_AtomicDecompressor::ReadCompressedShortArray(PRCRM_BitView& view, Base_Vector<std::int16_t>& values,
                                                        int symbolWidth)
{
  const bool compressed = view.ReadBits(1) != 0;
  std::uint32_t count = 0;
  ReadValue(view, count);
  if (!compressed) {
    view.CheckCount(count, 16);
    values.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      const auto low = static_cast<std::uint16_t>(view.ReadBits(8));
      const auto high = static_cast<std::uint16_t>(view.ReadBits(8));
      values[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
    }
    return;
  }
  if (count > 0) {
    ReadHuffmanBlock(view, count, symbolWidth, values, &PRCRM_HuffmanDecoder::ReadReversedBits);
  }
  std::uint32_t dropped = 0;
  ReadValue(view, dropped);
}

void PRCRM_AtomicDecompressor::ReadCompressedIntegerArray(PRCRM_BitView& view, Base_Vector<std::int32_t>& values)
{
  Base_Vector<char> widths;
  ReadCompressedCharArray(view, widths, 6);
  CheckValueBits(view, widths.size(), [&](std::size_t i) { return SignedWidth(widths[i]); });
  values.resize(widths.size());
  for (std::size_t i = 0; i < widths.size(); ++i) {
    Read(view, values[i], SignedWidth(widths[i]));
  }
}

void PRCRM_AtomicDecompressor::ReadCompressedIndicesArray(PRCRM_BitView& view, Base_Vector<std::int32_t>& values)
{
  Base_Vector<char> differences;
  ReadCompressedCharArray(view, differences, 6);
  ReadCompressedIndicesArray(view, values, differences);
}

void PRCRM_AtomicDecompressor::ReadCompressedIndicesArray(PRCRM_BitView& view, Base_Vector<std::int32_t>& values,
                                                          bool compressed)
{
  Base_Vector<char> differences;
  ReadCompressedCharArray(view, differences, 6, compressed);
  ReadCompressedIndicesArray(view, values, differences);
}

void PRCRM_AtomicDecompressor::ReadCompressedIndicesArray(PRCRM_BitView& view, Base_Vector<std::int32_t>& values,
                                                          const Base_Vector<char>& widthDifferences)
{
  if (widthDifferences.empty()) {
    return;
  }
  // The first width is the first difference as it stands; later widths wrap to 0..63.
  const auto nextWidth = [&](int previous, std::size_t i) {
    return (previous + SignedWidth(widthDifferences[i])) & 63;
  };
  {
    int width = SignedWidth(widthDifferences[0]);
    CheckValueBits(view, widthDifferences.size(), [&](std::size_t i) {
      if (i > 0) {
        width = nextWidth(width, i);
      }
      return width;
    });
  }
  values.resize(widthDifferences.size());
  int width = SignedWidth(widthDifferences[0]);
  std::int32_t value = 0;
  Read(view, value, width);
  values[0] = value;
  for (std::size_t i = 1; i < widthDifferences.size(); ++i) {
    width = nextWidth(width, i);
    Read(view, value, width);
    values[i] =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(values[i - 1]) + static_cast<std::uint32_t>(value));
  }
}

} // namespace quarn::internal
