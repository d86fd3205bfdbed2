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

// The offset in the message is where the view stands when the check fails, usually just past the
// value that was found wrong, not the start of the field.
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

// Reads a count and refuses it before the caller sizes an array by it, so a corrupt count cannot
// ask for a huge allocation. minBitsEach is the least one entry can take and must not be 0. With
// 100 bits left and 32 an entry, 3 passes and 4 throws.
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

// The four bytes come least significant first and are assembled by shifts, so the host's byte
// order does not matter: 0x00, 0x00, 0x80, 0x3F build 0x3F800000, which is 1.0f.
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
  // A window's worth at a time: the count fits in the bits that remain, checked above.
  constexpr int Chunk = 56;
  std::size_t i = 0;
  // The first bit read is the highest of the word, so k = 0 takes bit 55 and the entries come out
  // in the same order as from the single reads below. 130 entries take two words and 18 single
  // bits.
  for (; bits.size() - i >= Chunk; i += Chunk) {
    const std::uint64_t word = view.ReadBits(Chunk);
    for (int k = 0; k < Chunk; ++k) {
      bits[i + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>((word >> (Chunk - 1 - k)) & 1);
    }
  }
  for (; i < bits.size(); ++i) {
    bits[i] = static_cast<std::uint8_t>(view.ReadBits(1));
  }
}

// The rules of the tessellation's compressed arrays, naming `field` in messages.
PRCRM_ArrayRules Field(const char* field)
{
  return PRCRM_ArrayRules{PRCRM_ArrayRules::Tessellation, field};
}

// A byte or 16-bit array after its compressed flag.
void ReadCharArray(PRCRM_BitView& view, int symbolWidth, Base_Vector<std::uint8_t>& values, const char* field)
{
  const bool compressed = view.ReadBits(1) != 0;
  PRCRM_AtomicDecompressor::ReadCompressedCharArray(view, values, symbolWidth, compressed, Field(field));
}

void ReadShortArray(PRCRM_BitView& view, int symbolWidth, Base_Vector<std::uint16_t>& values, const char* field)
{
  const bool compressed = view.ReadBits(1) != 0;
  PRCRM_AtomicDecompressor::ReadCompressedShortArray(view, values, symbolWidth, compressed, Field(field));
}

} // namespace

// Nothing in the stream marks where a field starts, so each read depends on those before it having
// consumed exactly their bits. Expects freshly constructed fields: the arrays of a branch not
// taken are not cleared, and a throw leaves the fields partly filled.
void PRCRM_CompressedTessellationDecoder::Read(PRCRM_BitView& view, PRCRM_CompressedTessellationFields& f)
{
  f.is_calculated = view.ReadBits(1) != 0;
  f.has_faces = view.ReadBits(1) != 0;
  PRCRM_AtomicDecompressor::ReadValue(view, f.tolerance);
  for (float& c : f.origin) {
    c = ReadFloat32(view);
  }
  PRCRM_AtomicDecompressor::ReadCompressedIntegerArray(view, f.point_array, Field("point_array"));
  // The rebuild divides this size by 3 and walks whole triples.
  if (f.point_array.size() % 3 != 0) {
    Fail(view, "point_array", std::to_string(f.point_array.size()) + " values, not a multiple of 3");
  }
  // Bit 0 of a status tells the rebuild that the triangle's right edge is open, bit 1 the left
  // edge.
  ReadCharArray(view, 2, f.edge_status_array, "edge_status_array");
  const bool facesCompressed = view.ReadBits(1) != 0;
  PRCRM_AtomicDecompressor::ReadCompressedIndicesArray(view, f.triangle_face_array, facesCompressed,
                                                       Field("triangle_face_array"));
  // Held in 64 bits so that adding 1 to the largest 32-bit face cannot overflow.
  std::int64_t largestFace = -1;
  for (const std::int32_t face : f.triangle_face_array) {
    // The rebuild indexes its per-face arrays with this number.
    if (face < 0) {
      Fail(view, "triangle_face_array", "negative face " + std::to_string(face));
    }
    largestFace = std::max<std::int64_t>(largestFace, face);
  }
  // The per-face bit arrays below carry no count of their own and take this one. Faces 0, 2, 2
  // give 3, although no triangle uses face 1; without triangles one face is still counted, and its
  // bits are read.
  const std::uint64_t faces = f.triangle_face_array.empty() ? 1 : static_cast<std::uint64_t>(largestFace) + 1;
  f.face_count = static_cast<std::uint32_t>(faces);
  const std::uint32_t T = f.TriangleCount();

  const std::uint32_t referenceFlags = ReadUnsigned(view);
  ReadBitArray(view, referenceFlags, f.points_is_reference_array, "points_is_reference_array");
  // No bit in the stream tells the form of the reference array, so the flags must be read first.
  // All set flags count here, even the first three, which the rebuild skips because its first
  // triangle has only new points.
  const auto references = static_cast<std::size_t>(
      std::count(f.points_is_reference_array.begin(), f.points_is_reference_array.end(), std::uint8_t(1)));
  // Stored compressed exactly when there are more than three references; the count is stored in both forms.
  PRCRM_AtomicDecompressor::ReadCompressedIndicesArray(view, f.point_reference_array, references > 3,
                                                       Field("point_reference_array"));

  f.must_recalculate_normals = view.ReadBits(1) != 0;
  if (f.must_recalculate_normals) {
    ReadBitArray(view, T, f.normal_is_reversed, "normal_is_reversed");
    PRCRM_AtomicDecompressor::ReadValue(view, f.crease_angle);
    f.normals_recalculation_flags = static_cast<std::uint8_t>(view.ReadBits(8));
  } else {
    f.normal_angle_number_of_bits = static_cast<std::uint8_t>(view.ReadBits(8));
    const std::uint32_t normalBits = ReadUnsigned(view);
    ReadBitArray(view, normalBits, f.normal_binary_data, "normal_binary_data");
    ReadShortArray(view, f.normal_angle_number_of_bits, f.normal_angle_array, "normal_angle_array");
    // Checked after the array because an unusual width does no harm when there are no angles; an
    // angle wider than 16 bits would not fit its element.
    if (f.normal_angle_number_of_bits > 16 && !f.normal_angle_array.empty()) {
      Fail(view, "normal_angle_array", "angles of " + std::to_string(f.normal_angle_number_of_bits) + " bits");
    }
    ReadBitArray(view, faces, f.is_face_planar, "is_face_planar");
  }
  f.is_point_color = view.ReadBits(1) != 0;
  if (f.is_point_color) {
    ReadBitArray(view, faces, f.is_point_color_on_face, "is_point_color_on_face");
    ReadCharArray(view, 8, f.point_color_array, "point_color_array");
  }
  f.is_multiple_line_attribute = view.ReadBits(1) != 0;
  if (f.is_multiple_line_attribute) {
    ReadBitArray(view, faces, f.is_multiple_line_attribute_on_face, "is_multiple_line_attribute_on_face");
  }
  ReadShortArray(view, 16, f.line_attribute_array, "line_attribute_array");
  f.no_texture = view.ReadBits(1) != 0;
  if (!f.no_texture) {
    // Which triangles the block covers is only known after it (the two fields below): the rebuild
    // decodes it.
    const std::uint32_t words = ReadCount(view, 32, "texture data");
    f.texture_data.resize(static_cast<std::size_t>(words) * 4);
    for (std::uint8_t& byte : f.texture_data) {
      byte = static_cast<std::uint8_t>(view.ReadBits(8));
    }
    // The rebuild requires this to equal the textured corners modulo 32: 36 corners give 4, and 64
    // give 0.
    f.texture_data_last_bits = ReadUnsigned(view);
    // Each reference is a 5-bit width followed by that many bits, so 5 is only the lower bound: a
    // reference of width 3 takes 8 bits.
    const std::uint32_t textureReferences = ReadCount(view, 5, "texture reference array");
    f.texture_reference_array.resize(textureReferences);
    for (std::uint32_t& reference : f.texture_reference_array) {
      const int width = static_cast<int>(view.ReadBits(5));
      reference = static_cast<std::uint32_t>(view.ReadBits(width));
    }
    PRCRM_AtomicDecompressor::ReadValue(view, f.texture_parameter_tolerance);
    const std::uint32_t parameters = ReadCount(view, 32, "texture parameters");
    f.texture_parameters.resize(parameters);
    for (float& parameter : f.texture_parameters) {
      parameter = ReadFloat32(view);
    }
    f.all_faces_have_texture = view.ReadBits(1) != 0;
    // When all faces are textured the array stays empty, and the rebuild tests the flag before
    // looking at it.
    if (!f.all_faces_have_texture) {
      ReadBitArray(view, faces, f.face_has_texture, "face_has_texture");
    }
  }
  f.has_behaviours = view.ReadBits(1) != 0;
  if (f.has_behaviours) {
    ReadCharArray(view, 8, f.behaviours_array, "behaviours_array");
  }
}

} // namespace quarn::internal
