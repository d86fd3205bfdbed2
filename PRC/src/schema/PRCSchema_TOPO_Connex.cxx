/*
 * Reads a connex as its base followed by its shells, and carries visitors down from the connex to
 * those shells.
 */
#include <PRCSchema_TOPO_Connex.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_BaseTopology.hxx>
#include <PRCSchema_PtrTopology.hxx>

namespace quarn::internal {

void PRCSchema_TOPO_Connex::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  base = PRCRM_ReadEmbedded<PRCSchema_BaseTopology>(view, context);
  PRCRM_ReadEmbeddedArray<PRCSchema_PtrTopology>(view, context, shells);
}

void PRCSchema_TOPO_Connex::Accept(PRCBase_EntityVisitor& visitor) const
{
  // The base is not passed on as a child, so a visitor reads it from the connex.
  PRCBase_AcceptWithChildren(*this, visitor, [&] { PRCBase_AcceptChildren(shells, visitor); });
}

} // namespace quarn::internal
