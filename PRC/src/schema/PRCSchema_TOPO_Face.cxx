/*
 * Reads a face as a surface with optional trim domain and tolerance, followed by its loops, and
 * leads visitors on to the loops. The optional parts are each preceded by a flag, so the position
 * of later fields depends on the earlier flags.
 */
#include <PRCSchema_TOPO_Face.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_BaseTopology.hxx>
#include <PRCSchema_Domain.hxx>
#include <PRCSchema_PtrSurface.hxx>
#include <PRCSchema_PtrTopology.hxx>

namespace quarn::internal {

void PRCSchema_TOPO_Face::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  base = PRCRM_ReadEmbedded<PRCSchema_BaseTopology>(view, context);
  base_surface = PRCRM_ReadEmbedded<PRCSchema_PtrSurface>(view, context);
  have_surface_trim_domain = PRCRM_ReadBoolean(view);
  if (have_surface_trim_domain) {
    surface_trim_domain = PRCRM_ReadEmbedded<PRCSchema_Domain>(view, context);
  }
  have_tolerance = PRCRM_ReadBoolean(view);
  if (have_tolerance) {
    tolerance = PRCRM_ReadDouble(view);
  }
  // The loop count comes first; the outer loop index stands between it and the loops.
  const std::uint32_t count = PRCRM_ReadCount(view);
  outer_loop_index = PRCRM_ReadInteger(view);
  // Loops are appended below, so Read expects a face whose list is still empty. A count of 0
  // leaves it empty, and the orientation follows the index at once.
  loops.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    loops.push_back(PRCRM_ReadEmbedded<PRCSchema_PtrTopology>(view, context));
  }
  face_orientation = PRCRM_ReadCharacter(view);
}

void PRCSchema_TOPO_Face::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptWithChildren(*this, visitor, [&] { PRCBase_AcceptChildren(loops, visitor); });
}

} // namespace quarn::internal
