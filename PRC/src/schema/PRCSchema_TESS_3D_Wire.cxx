/*
 * Reads a wire tessellation and works out how many colours follow it, since the stream does not
 * store that number. The count comes from the wire indexes or, without them, from the points of
 * the content, so both must be read before the colours. A wrong count would misplace everything
 * read afterwards.
 */
#include <PRCSchema_TESS_3D_Wire.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCBase_Exception.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentBaseTessData.hxx>

#include <string>

namespace quarn::internal {

std::uint64_t PRCSchema_TESS_3D_Wire::ColorCount() const
{
  const bool perSegment = vertex_color_flag_2;
  // A wire of 5 vertices has 5 colours, or 4 when coloured by segment. The test for 0 keeps the
  // unsigned subtraction from wrapping.
  auto colorsOf = [perSegment](std::uint64_t vertices) -> std::uint64_t {
    return perSegment ? (vertices > 0 ? vertices - 1 : 0) : vertices;
  };
  if (wire_indexes.empty()) {
    // Without wire indexes the points form one single wire, three coordinates to a point; content
    // of another type counts as no points.
    const auto* points = PRCSchema_As<PRCSchema_ContentBaseTessData>(content);
    return colorsOf(points ? points->coordinates.size() / 3 : 0);
  }
  std::uint64_t colors = 0;
  for (std::size_t at = 0; at < wire_indexes.size();) {
    // The cast comes first so that the mask works on unsigned bits: 0x10000005 gives 5 vertices.
    const std::uint32_t vertices = static_cast<std::uint32_t>(wire_indexes[at]) & ~WireFlagsMask;
    ++at;
    // Since `at` is at most the size here, the subtraction can't wrap.
    if (vertices > wire_indexes.size() - at) {
      throw PRCBase_Exception("PRC wire tessellation: a wire of " + std::to_string(vertices) +
                              " vertices at wire index " + std::to_string(at - 1) + " runs past the " +
                              std::to_string(wire_indexes.size()) + " wire indexes");
    }
    at += vertices;
    colors += colorsOf(vertices);
  }
  // Counts 3 and 2, each followed by its indices, give 5 colours, or 2 + 1 = 3 by segment.
  return colors;
}

void PRCSchema_TESS_3D_Wire::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  content = PRCRM_ReadEmbedded<PRCSchema_ContentBaseTessData>(view, context);
  PRCRM_ReadValueArray(view, wire_indexes);
  has_vertex_colors = PRCRM_ReadBoolean(view);
  if (has_vertex_colors) {
    is_rgba = PRCRM_ReadBoolean(view);
    vertex_color_flag_2 = PRCRM_ReadBoolean(view);
    vertex_color_flag_3 = PRCRM_ReadBoolean(view);
    if (vertex_color_flag_3) {
      throw PRCBase_Exception("PRC wire tessellation: vertex colours in the optimised form are not supported");
    }
    // One colour per vertex or segment; the components are not counted as colours.
    PRCSchema_ReadColorCells(view, ColorCount(), is_rgba, vertex_colors);
  }
}

void PRCSchema_TESS_3D_Wire::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
