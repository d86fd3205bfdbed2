#include <PRCSchema_TOPO_BrepData.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_BBox.hxx>
#include <PRCSchema_BaseTopology.hxx>
#include <PRCSchema_PtrTopology.hxx>

namespace quarn::internal {

void PRCSchema_TOPO_BrepData::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  base = PRCRM_ReadEmbedded<PRCSchema_BaseTopology>(view, context);
  behaviour = PRCRM_ReadCharacter(view);
  PRCRM_ReadEmbeddedArray<PRCSchema_PtrTopology>(view, context, connexes);
  // Bit 0 ("evaluation") and bit 1 ("precise") each announce a box; bit 2 ("from CAD data") does not.
  if ((behaviour & 3) != 0) {
    bounding_box = PRCRM_ReadEmbedded<PRCSchema_BBox>(view, context);
  }
}

void PRCSchema_TOPO_BrepData::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptWithChildren(*this, visitor, [&] { PRCBase_AcceptChildren(connexes, visitor); });
}

} // namespace quarn::internal
