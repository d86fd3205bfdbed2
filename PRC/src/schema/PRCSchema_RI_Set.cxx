/*
 * Reads a group's content block and its items, and leads visitors through both.
 */
#include <PRCSchema_RI_Set.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_RepresentationItemContent.hxx>

namespace quarn::internal {

void PRCSchema_RI_Set::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  content = PRCRM_ReadEmbedded<PRCSchema_RepresentationItemContent>(view, context);
  // The items are read as typed entities, so one list can mix item classes and hold further sets.
  PRCRM_ReadTypedArray(view, context, items);
}

void PRCSchema_RI_Set::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptWithChildren(*this, visitor, [&] {
    // The group's own tessellation comes before its items.
    PRCBase_AcceptChild(PRCSchema_ItemTriangleTessellation(content), visitor);
    PRCBase_AcceptChildren(items, visitor);
  });
}

} // namespace quarn::internal
