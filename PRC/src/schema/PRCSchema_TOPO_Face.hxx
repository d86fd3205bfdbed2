/*
 * Holds what is read for a face: its surface, the loops that bound it, and flags telling whether
 * the optional trim domain and tolerance were stored.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>
#include <PRCSchema_SharedTopology.hxx>

namespace quarn::internal {

// Face of a B-rep: a surface bounded by loops.
class PRCSchema_TOPO_Face : public PRCSchema_TOPO, public PRCSchema_SharedTopology
{
public:
  static constexpr std::uint32_t TypeCode = 149;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  PRCSchema_Handle base_surface;
  bool have_surface_trim_domain = false;
  PRCSchema_Handle surface_trim_domain;
  bool have_tolerance = false;
  // Stays 0 when have_tolerance is false, so the flag is what separates an absent tolerance from a
  // stored zero.
  double tolerance = 0;
  std::int32_t outer_loop_index = 0;
  PRCSchema_HandleList loops;
  std::uint8_t face_orientation = 0;
};

} // namespace quarn::internal
