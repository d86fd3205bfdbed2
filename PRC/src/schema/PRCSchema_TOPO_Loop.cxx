/*
 * Reads a loop as its base, an orientation and its co-edges, and carries visitors from the loop to
 * those co-edges.
 */
#include <PRCSchema_TOPO_Loop.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_BaseTopology.hxx>
#include <PRCSchema_PtrTopology.hxx>

namespace quarn::internal {

void PRCSchema_TOPO_Loop::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  base = PRCRM_ReadEmbedded<PRCSchema_BaseTopology>(view, context);
  orientation_with_surface = PRCRM_ReadCharacter(view);
  // The orientation byte stands before the array, so these two reads cannot be swapped.
  PRCRM_ReadEmbeddedArray<PRCSchema_PtrTopology>(view, context, coedges);
}

void PRCSchema_TOPO_Loop::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptWithChildren(*this, visitor, [&] { PRCBase_AcceptChildren(coedges, visitor); });
}

} // namespace quarn::internal
