/*
 * Reads the descriptor of one tessellated face and derives the number of its vertex colours from
 * its kinds and sizes. The line styles arrive as numbers, so they go into a link resolver that the
 * context keeps for after the parse. The colour count relies on `used_entities_flag` and
 * `sizes_triangulated`, which are read before it.
 */
#include <PRCSchema_TESS_Face.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCBase_Exception.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCRM_TESS_FaceLinkResolver.hxx>

#include <cstdio>
#include <string>

namespace quarn::internal {

namespace {

// Sixteen characters suffice: a 32-bit value needs at most "0x", eight digits and the terminator.
std::string Hex(std::uint32_t value)
{
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

} // namespace

// Walks the kinds from the lowest bit up while `next` moves through the sizes in step, so a
// skipped or misordered kind would misread the entries after it.
std::uint64_t PRCSchema_TESS_Face::TriangulatedVertexCount() const
{
  std::size_t next = 0;
  auto take = [&](std::uint32_t kind) -> std::uint64_t {
    if (next >= sizes_triangulated.size()) {
      throw PRCBase_Exception("PRC tessellation face: sizes_triangulated holds " +
                              std::to_string(sizes_triangulated.size()) + " entries, too few for the kinds " +
                              Hex(used_entities_flag) + " (at kind " + Hex(kind) + ")");
    }
    return sizes_triangulated[next++];
  };
  std::uint64_t vertices = 0;
  // Covers the sixteen bits 0x0001 to 0x8000; higher bits of the flag are ignored.
  for (std::uint32_t kind = 1; kind <= 0x8000; kind <<= 1) {
    if ((used_entities_flag & kind) == 0) {
      continue;
    }
    switch (kind) {
    case KindTriangles:
    case KindTrianglesTextured:
      // Triangles don't share vertices here: an entry of 4 counts 12.
      vertices += 3 * take(kind);
      break;
    case KindFans:
    case KindStrips:
    case KindFansTextured:
    case KindStripsTextured: {
      // Each fan or strip takes an entry of its own, so `take` ends a hostile count.
      const std::uint64_t count = take(kind);
      for (std::uint64_t i = 0; i < count; ++i) {
        vertices += take(kind);
      }
      break;
    }
    default:
      throw PRCBase_Exception("PRC tessellation face: vertex colours of a face of kind " + Hex(kind) +
                              " (polyface or one-normal data), whose vertex count is not known");
    }
  }
  // With flag 0x0006 and sizes 2, 2, 5, 4, the two triangles give 6 and the two fans 5 + 4, 15 in
  // total. Entries left over are not an error.
  return vertices;
}

void PRCSchema_TESS_Face::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  // Created before the first field is read because the line styles, which open the descriptor, are
  // stored in it and not in the face.
  auto resolver = std::make_unique<PRCRM_TESS_FaceLinkResolver>(PRCSchema_Handle(this), context);
  PRCRM_ReadValueArray(view, resolver->line_styles);
  start_wire = PRCRM_ReadUnsigned(view);
  PRCRM_ReadValueArray(view, sizes_wire);
  used_entities_flag = PRCRM_ReadUnsigned(view);
  start_triangulated = PRCRM_ReadUnsigned(view);
  PRCRM_ReadValueArray(view, sizes_triangulated);
  number_of_texture_coordinate_indexes = PRCRM_ReadUnsigned(view);
  has_vertex_colors = PRCRM_ReadBoolean(view);
  if (has_vertex_colors) {
    // Stored faces hold two flags here, not three, and one colour per vertex of their triangle
    // data: its count follows from the kinds and sizes, it is not stored.
    is_rgba = PRCRM_ReadBoolean(view);
    vertex_color_flag_2 = PRCRM_ReadBoolean(view);
    // Refused before the cells are read, as the plain count would not fit that form.
    if (vertex_color_flag_2) {
      throw PRCBase_Exception("PRC tessellation face: vertex colours in the optimised form are not supported");
    }
    PRCSchema_ReadColorCells(view, TriangulatedVertexCount(), is_rgba, vertex_colors);
  }
  // This number is in the stream only for a face with line styles; otherwise `behaviour` stays 0.
  if (!resolver->line_styles.empty()) {
    behaviour = PRCRM_ReadUnsigned(view);
  }
  // Comes last because the move empties `resolver`, which the test above still needs, and so that
  // a read that throws registers nothing.
  context.link_resolvers.push_back(std::move(resolver));
}

void PRCSchema_TESS_Face::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
