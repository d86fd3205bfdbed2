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
  // Only the value 2 announces a box: 3, whose 0x02 bit is set as well, does not.
  if (behaviour == 2) {
    bounding_box = PRCRM_ReadEmbedded<PRCSchema_BBox>(view, context);
  }
}

void PRCSchema_TOPO_BrepData::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptWithChildren(*this, visitor, [&] { PRCBase_AcceptChildren(connexes, visitor); });
}

} // namespace quarn::internal
