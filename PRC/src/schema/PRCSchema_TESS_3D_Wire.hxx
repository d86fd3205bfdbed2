#pragma once

#include <PRCSchema_AbstractBases.hxx>
#include <PRCSchema_VertexColors.hxx>

namespace quarn::internal {

// A wire tessellation: polylines over the points of its content, optionally coloured.

class PRCSchema_TESS_3D_Wire : public PRCSchema_TESS
{
public:
  static constexpr std::uint32_t TypeCode = 175;
  // The top four bits of a wire's vertex count in `wire_indexes` are flags.
  static constexpr std::uint32_t WireFlagsMask = 0xF0000000u;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  // The number of colours stored: one per vertex of each wire (one per point when there are no
  // wire indexes), or one per segment when `vertex_color_flag_2` is set. Throws PRCBase_Exception
  // when a wire's count runs past the end of `wire_indexes`.
  std::uint64_t ColorCount() const;

  PRCSchema_Handle content;
  // Each wire: its vertex count (flags in the top four bits), then that many point indices.
  Base_Vector<std::int32_t> wire_indexes;
  bool has_vertex_colors = false;
  bool is_rgba = false;
  bool vertex_color_flag_2 = false; // one colour per segment instead of one per vertex
  bool vertex_color_flag_3 = false; // the colours are stored in an optimised form (refused)
  Base_Vector<PRCSchema_ColorCell> vertex_colors;
};

} // namespace quarn::internal
