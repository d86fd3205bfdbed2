/*
 * Reads a polyline item, which consists of the common content block alone; visitors get it as a
 * leaf, without its tessellation being passed on.
 */
#include <PRCSchema_RI_PolyWire.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_RepresentationItemContent.hxx>

namespace quarn::internal {

void PRCSchema_RI_PolyWire::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  content = PRCRM_ReadEmbedded<PRCSchema_RepresentationItemContent>(view, context);
}

void PRCSchema_RI_PolyWire::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
