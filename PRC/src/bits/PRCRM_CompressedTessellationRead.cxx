// Reading the fields of a compressed tessellation, in stream order, every count checked against the
// bits that remain.

#include <PRCRM_CompressedTessellation.hxx>

#include <PRCBase_Exception.hxx>
#include <PRCRM_AtomicDecompressor.hxx>

#include <algorithm>
#include <cstring>
#include <string>

namespace quarn::internal {

namespace {

[[noreturn]] void Fail(const PRCRM_BitView& view, const char* field, const std::string& what)
{
  throw PRCBase_Exception("PRC compressed tessellation: " + std::string(field) + ": " + what + " at bit " +
                          std::to_string(view.BitOffset()));
}

std::uint32_t ReadUnsigned(PRCRM_BitView& view)
{
  std::uint32_t value = 0;
  PRCRM_AtomicDecompressor::ReadValue(view, value);
  return value;
}

std::uint32_t ReadCount(PRCRM_BitView& view, std::uint64_t minBitsEach, const char* field)
{
  const std::uint32_t count = ReadUnsigned(view);
  if (count > view.BitsLeft() / minBitsEach) {
    Fail(view, field,
         "count " + std::to_string(count) + " cannot fit in the " + std::to_string(view.BitsLeft()) +
             " bits that remain");
  }
  return count;
}

float ReadFloat32(PRCRM_BitView& view)
{
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) {
    bits |= static_cast<std::uint32_t>(view.ReadBits(8)) << (8 * i);
  }
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void ReadBitArray(PRCRM_BitView& view, std::uint64_t count, Base_Vector<std::uint8_t>& bits, const char* field)
{
  if (count > view.BitsLeft()) {
    Fail(view, field,
         std::to_string(count) + " entries cannot fit in the " + std::to_string(view.BitsLeft()) + " bits that remain");
  }
  bits.resize(static_cast<std::size_t>(count));
  for (auto& b : bits) {
    b = static_cast<std::uint8_t>(view.ReadBits(1));
  }
}

// The bit sequence of a Huffman block: each byte's bits from the least significant up, with only
// the first `limit` bits meaningful. The buffer carries 8 zero bytes past its data so that a peek
// of up to 57 bits never reads outside it.
class BlockBits
{
public:
  BlockBits(const Base_Vector<std::uint8_t>& bytes, std::uint64_t limit) : myBytes(bytes), myLimit(limit) {}

  std::uint64_t Position() const { return myPosition; }
  std::uint64_t Left() const { return myLimit - myPosition; }
  // The next `count` bits (at most 32) as a number whose first bit is bit 0; bits past the
  // meaningful ones read as 0.
  std::uint32_t Peek(int count) const
  {
    std::uint64_t word;
    std::memcpy(&word, myBytes.data() + (myPosition >> 3), sizeof word);
    const std::uint64_t v = word >> (myPosition & 7);
    return count >= 32 ? static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v & ((1ull << count) - 1));
  }
  void Skip(std::uint64_t count) { myPosition += count; }
  // A low-first field of `count` bits (at most 32) within the meaningful bits.
  bool Field(int count, std::uint32_t& value)
  {
    if (static_cast<std::uint64_t>(count) > Left()) {
      return false;
    }
    value = count == 0 ? 0 : Peek(count);
    myPosition += static_cast<std::uint64_t>(count);
    return true;
  }

private:
  const Base_Vector<std::uint8_t>& myBytes;
  std::uint64_t myLimit;
  std::uint64_t myPosition = 0;
};

std::uint32_t ReverseBits(std::uint32_t code, std::uint32_t length)
{
  std::uint32_t r = 0;
  for (std::uint32_t i = 0; i < length; ++i) {
    r |= ((code >> (length - 1 - i)) & 1u) << i;
  }
  return r;
}

struct HuffmanEntry {
  std::uint32_t symbol;
  std::uint32_t length;
  std::uint32_t code; // first data bit is its most significant bit
};

// HB(w, n): the n words follow in the main stream, then the count of meaningful bits in the last word.
template <class T>
void ReadHuffmanBlock(PRCRM_BitView& view, int symbolWidth, std::uint32_t words, Base_Vector<T>& values,
                      const char* field)
{
  if (symbolWidth < 0 || symbolWidth > 16) {
    Fail(view, field, "Huffman symbols of " + std::to_string(symbolWidth) + " bits");
  }
  if (words > view.BitsLeft() / 32) {
    Fail(view, field, std::to_string(words) + " Huffman words cannot fit in the bits that remain");
  }
  const std::uint64_t totalBits = view.BitOffset() + view.BitsLeft();
  Base_Vector<std::uint8_t> bytes(static_cast<std::size_t>(words) * 4 + 8, 0);
  for (std::size_t i = 0; i < static_cast<std::size_t>(words) * 4; ++i) {
    bytes[i] = static_cast<std::uint8_t>(view.ReadBits(8));
  }
  const std::uint32_t lastBits = ReadUnsigned(view);
  if (lastBits > 32) {
    Fail(view, field, "Huffman block with " + std::to_string(lastBits) + " bits in its last word");
  }
  BlockBits bits(bytes, 32 * (static_cast<std::uint64_t>(words) - 1) + lastBits);
  const auto need = [&](int count, std::uint32_t& value) {
    if (!bits.Field(count, value)) {
      Fail(view, field, "Huffman block ends inside its table");
    }
  };
  std::uint32_t symbolCount = 0;
  std::uint32_t lengthWidth = 0;
  need(symbolWidth + 1, symbolCount);
  need(8, lengthWidth);
  if (lengthWidth > 32) {
    Fail(view, field, "Huffman code-length width " + std::to_string(lengthWidth) + " above 32");
  }
  if (symbolCount > bits.Left() / std::max<std::uint64_t>(1, static_cast<std::uint64_t>(symbolWidth) + lengthWidth)) {
    Fail(view, field, "Huffman symbol count " + std::to_string(symbolCount) + " cannot fit in its block");
  }
  Base_Vector<HuffmanEntry> table(symbolCount);
  std::uint32_t shortest = 33;
  std::uint32_t longest = 0;
  for (HuffmanEntry& e : table) {
    need(symbolWidth, e.symbol);
    need(static_cast<int>(lengthWidth), e.length);
    if (e.length > 32) {
      Fail(view, field, "Huffman code length " + std::to_string(e.length) + " above 32");
    }
    need(static_cast<int>(e.length), e.code);
    shortest = std::min(shortest, e.length);
    longest = std::max(longest, e.length);
  }
  std::uint32_t outputCount = 0;
  need(32, outputCount);
  if (outputCount == 0) {
    values.clear();
    return;
  }
  if (table.empty()) {
    Fail(view, field, "Huffman block codes values without a table");
  }
  if (shortest == 0) {
    // A code of no bits matches at once: a one-symbol alphabet codes any number of values in no bits,
    // so the count is held to a multiple of the section's size, and to 2^25 values (no real mesh comes
    // near it: a one-face tessellation of that many triangles would be 400 MiB of points).
    constexpr std::uint64_t MaxValuesWithoutData = std::uint64_t(1) << 25;
    if (outputCount > 64 * totalBits || outputCount > MaxValuesWithoutData) {
      Fail(view, field, "Huffman output count " + std::to_string(outputCount) + " too large for the section");
    }
    const auto first = std::find_if(table.begin(), table.end(), [](const HuffmanEntry& e) { return e.length == 0; });
    values.assign(outputCount, static_cast<T>(first->symbol));
    return;
  }
  if (outputCount > bits.Left() / shortest) {
    Fail(view, field, "Huffman output count " + std::to_string(outputCount) + " cannot be coded in its block");
  }
  values.resize(outputCount);

  // Codes are matched as the bits come: the shortest code equal to the bits read so far wins, and of
  // equal codes the first in the table. A lookup over the next `longest` bits (low-first, so codes
  // stand reversed in it) gives that match in one step when the table is small enough.
  constexpr std::uint32_t None = UINT32_MAX;
  // Filling the lookup costs 2^(longest - length) per entry: for a prefix code at most 2^longest in
  // all, for a hostile table possibly far more, which the bit-by-bit match below avoids.
  std::uint64_t fill = 0;
  if (longest <= 16) {
    for (const HuffmanEntry& e : table) {
      fill += 1ull << (longest - e.length);
    }
  }
  if (longest <= 16 && fill <= (2ull << longest) &&
      (1ull << longest) <= std::max<std::uint64_t>(1024, 8ull * outputCount)) {
    Base_Vector<std::uint32_t> lookup(std::size_t(1) << longest, None);
    Base_Vector<std::uint32_t> order(table.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) {
      order[i] = i;
    }
    // Longest first, later entries first: shorter codes and earlier entries overwrite.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return table[a].length > table[b].length; });
    for (auto it = order.begin(); it != order.end();) {
      const std::uint32_t length = table[*it].length;
      auto end = std::find_if(it, order.end(), [&](std::uint32_t i) { return table[i].length != length; });
      for (auto e = end; e != it;) {
        --e;
        const HuffmanEntry& entry = table[*e];
        const std::uint32_t reversed = ReverseBits(entry.code, entry.length);
        for (std::uint64_t high = 0; high < (1ull << (longest - length)); ++high) {
          lookup[static_cast<std::size_t>(reversed | (high << length))] = (entry.length << 16) | entry.symbol;
        }
      }
      it = end;
    }
    for (T& value : values) {
      const std::uint32_t hit = lookup[bits.Peek(static_cast<int>(longest))];
      if (hit == None) {
        Fail(view, field, "Huffman data matches no code");
      }
      const std::uint32_t length = hit >> 16;
      if (length > bits.Left()) {
        Fail(view, field, "Huffman data ends inside a code");
      }
      bits.Skip(length);
      value = static_cast<T>(hit & 0xFFFF);
    }
    return;
  }
  // Long codes: bit by bit against the table sorted by (length, code).
  Base_Vector<HuffmanEntry> sorted(table);
  std::stable_sort(sorted.begin(), sorted.end(), [](const HuffmanEntry& a, const HuffmanEntry& b) {
    return a.length != b.length ? a.length < b.length : a.code < b.code;
  });
  for (T& value : values) {
    std::uint32_t code = 0;
    std::uint32_t length = 0;
    for (;;) {
      std::uint32_t bit = 0;
      if (length >= longest || !bits.Field(1, bit)) {
        Fail(view, field, "Huffman data matches no code");
      }
      code = (code << 1) | bit;
      ++length;
      const HuffmanEntry key{0, length, code};
      const auto it =
          std::lower_bound(sorted.begin(), sorted.end(), key, [](const HuffmanEntry& a, const HuffmanEntry& b) {
            return a.length != b.length ? a.length < b.length : a.code < b.code;
          });
      if (it != sorted.end() && it->length == length && it->code == code) {
        value = static_cast<T>(it->symbol);
        break;
      }
    }
  }
}

template <class T>
void ReadArray(PRCRM_BitView& view, int symbolWidth, bool compressed, int bytesEach, Base_Vector<T>& values,
               const char* field)
{
  const std::uint32_t count = ReadUnsigned(view);
  if (count == 0) {
    values.clear();
    return;
  }
  if (compressed) {
    ReadHuffmanBlock(view, symbolWidth, count, values, field);
    return;
  }
  if (count > view.BitsLeft() / (8 * static_cast<std::uint64_t>(bytesEach))) {
    Fail(view, field, "count " + std::to_string(count) + " cannot fit in the bits that remain");
  }
  values.resize(count);
  for (T& value : values) {
    std::uint32_t v = 0;
    for (int b = 0; b < bytesEach; ++b) {
      v |= static_cast<std::uint32_t>(view.ReadBits(8)) << (8 * b);
    }
    value = static_cast<T>(v);
  }
}

// The bits that SF values of these widths take, checked before the values are sized.
template <class WidthAt>
void CheckFieldBits(const PRCRM_BitView& view, std::size_t count, WidthAt widthAt, const char* field)
{
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t w = widthAt(i);
    if (w > 32) {
      Fail(view, field, "field width " + std::to_string(w) + " above 32");
    }
    total += w;
  }
  if (total > view.BitsLeft()) {
    Fail(view, field,
         std::to_string(total) + " bits of values cannot fit in the " + std::to_string(view.BitsLeft()) +
             " bits that remain");
  }
}

} // namespace

void PRCRM_CompressedTessellationDecoder::ReadCharArray(PRCRM_BitView& view, int symbolWidth, bool compressed,
                                                        Base_Vector<std::uint8_t>& values, const char* field)
{
  ReadArray(view, symbolWidth, compressed, 1, values, field);
}

void PRCRM_CompressedTessellationDecoder::ReadShortArray(PRCRM_BitView& view, int symbolWidth, bool compressed,
                                                         Base_Vector<std::uint16_t>& values, const char* field)
{
  ReadArray(view, symbolWidth, compressed, 2, values, field);
}

void PRCRM_CompressedTessellationDecoder::ReadIntegerArray(PRCRM_BitView& view, Base_Vector<std::int32_t>& values,
                                                           const char* field)
{
  const bool compressed = view.ReadBits(1) != 0;
  Base_Vector<std::uint8_t> widths;
  ReadCharArray(view, 6, compressed, widths, field);
  CheckFieldBits(
      view, widths.size(), [&](std::size_t i) { return std::uint32_t(widths[i]); }, field);
  values.resize(widths.size());
  for (std::size_t i = 0; i < widths.size(); ++i) {
    values[i] = PRCRM_AtomicDecompressor::ReadSignMagnitude(view, widths[i], PRCRM_WidthOne::SignBit);
  }
}

void PRCRM_CompressedTessellationDecoder::ReadIndexArray(PRCRM_BitView& view, bool compressed,
                                                         Base_Vector<std::int32_t>& values, const char* field)
{
  Base_Vector<std::uint8_t> differences;
  ReadCharArray(view, 6, compressed, differences, field);
  values.clear();
  if (differences.empty()) {
    return;
  }
  // Widths: the first difference, then each previous width plus the difference modulo 64.
  Base_Vector<std::uint8_t>& widths = differences;
  for (std::size_t i = 1; i < widths.size(); ++i) {
    widths[i] = static_cast<std::uint8_t>((widths[i - 1] + widths[i]) & 63);
  }
  CheckFieldBits(
      view, widths.size(), [&](std::size_t i) { return std::uint32_t(widths[i]); }, field);
  values.resize(widths.size());
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    value += static_cast<std::uint32_t>(
        PRCRM_AtomicDecompressor::ReadSignMagnitude(view, widths[i], PRCRM_WidthOne::SignBit));
    values[i] = static_cast<std::int32_t>(value);
  }
}

void PRCRM_CompressedTessellationDecoder::Read(PRCRM_BitView& view, PRCRM_CompressedTessellationFields& f)
{
  f.is_calculated = view.ReadBits(1) != 0;
  f.has_faces = view.ReadBits(1) != 0;
  PRCRM_AtomicDecompressor::ReadValue(view, f.tolerance);
  for (float& c : f.origin) {
    c = ReadFloat32(view);
  }
  ReadIntegerArray(view, f.point_array, "point_array");
  if (f.point_array.size() % 3 != 0) {
    Fail(view, "point_array", std::to_string(f.point_array.size()) + " values, not a multiple of 3");
  }
  ReadCharArray(view, 2, view.ReadBits(1) != 0, f.edge_status_array, "edge_status_array");
  ReadIndexArray(view, view.ReadBits(1) != 0, f.triangle_face_array, "triangle_face_array");
  std::int64_t largestFace = -1;
  for (const std::int32_t face : f.triangle_face_array) {
    if (face < 0) {
      Fail(view, "triangle_face_array", "negative face " + std::to_string(face));
    }
    largestFace = std::max<std::int64_t>(largestFace, face);
  }
  const std::uint64_t faces = f.triangle_face_array.empty() ? 1 : static_cast<std::uint64_t>(largestFace) + 1;
  f.face_count = static_cast<std::uint32_t>(faces);
  const std::uint32_t T = f.TriangleCount();

  const std::uint32_t referenceFlags = ReadUnsigned(view);
  ReadBitArray(view, referenceFlags, f.points_is_reference_array, "points_is_reference_array");
  const auto references = static_cast<std::size_t>(
      std::count(f.points_is_reference_array.begin(), f.points_is_reference_array.end(), std::uint8_t(1)));
  // Stored compressed exactly when there are more than three references; the count is stored in both forms.
  ReadIndexArray(view, references > 3, f.point_reference_array, "point_reference_array");

  f.must_recalculate_normals = view.ReadBits(1) != 0;
  if (f.must_recalculate_normals) {
    ReadBitArray(view, T, f.normal_is_reversed, "normal_is_reversed");
    PRCRM_AtomicDecompressor::ReadValue(view, f.crease_angle);
    f.normals_recalculation_flags = static_cast<std::uint8_t>(view.ReadBits(8));
  } else {
    f.normal_angle_number_of_bits = static_cast<std::uint8_t>(view.ReadBits(8));
    const std::uint32_t normalBits = ReadUnsigned(view);
    ReadBitArray(view, normalBits, f.normal_binary_data, "normal_binary_data");
    ReadShortArray(view, f.normal_angle_number_of_bits, view.ReadBits(1) != 0, f.normal_angle_array,
                   "normal_angle_array");
    if (f.normal_angle_number_of_bits > 16 && !f.normal_angle_array.empty()) {
      Fail(view, "normal_angle_array", "angles of " + std::to_string(f.normal_angle_number_of_bits) + " bits");
    }
    ReadBitArray(view, faces, f.is_face_planar, "is_face_planar");
  }
  f.is_point_color = view.ReadBits(1) != 0;
  if (f.is_point_color) {
    ReadBitArray(view, faces, f.is_point_color_on_face, "is_point_color_on_face");
    ReadCharArray(view, 8, view.ReadBits(1) != 0, f.point_color_array, "point_color_array");
  }
  f.is_multiple_line_attribute = view.ReadBits(1) != 0;
  if (f.is_multiple_line_attribute) {
    ReadBitArray(view, faces, f.is_multiple_line_attribute_on_face, "is_multiple_line_attribute_on_face");
  }
  ReadShortArray(view, 16, view.ReadBits(1) != 0, f.line_attribute_array, "line_attribute_array");
  f.no_texture = view.ReadBits(1) != 0;
  if (!f.no_texture) {
    // Texture coordinates are not rebuilt: the block is read through to keep in step.
    const std::uint32_t words = ReadCount(view, 32, "texture data");
    view.SkipBits(static_cast<std::uint64_t>(words) * 32);
    ReadUnsigned(view);
    const std::uint32_t textureReferences = ReadCount(view, 5, "texture reference array");
    for (std::uint32_t i = 0; i < textureReferences; ++i) {
      const int width = static_cast<int>(view.ReadBits(5));
      view.ReadBits(width);
    }
    double parameterTolerance = 0;
    PRCRM_AtomicDecompressor::ReadValue(view, parameterTolerance);
    const std::uint32_t parameters = ReadCount(view, 32, "texture parameters");
    view.SkipBits(static_cast<std::uint64_t>(parameters) * 32);
    f.all_faces_have_texture = view.ReadBits(1) != 0;
    if (!f.all_faces_have_texture) {
      ReadBitArray(view, faces, f.face_has_texture, "face_has_texture");
    }
  }
  f.has_behaviours = view.ReadBits(1) != 0;
  if (f.has_behaviours) {
    ReadCharArray(view, 8, view.ReadBits(1) != 0, f.behaviours_array, "behaviours_array");
  }
}

} // namespace quarn::internal
