/*
 * Reads a polygonal model's content block and closed flag, and offers its tessellation to
 * visitors.
 */
#include <PRCSchema_RI_PolyBrepModel.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_RepresentationItemContent.hxx>

namespace quarn::internal {

void PRCSchema_RI_PolyBrepModel::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  content = PRCRM_ReadEmbedded<PRCSchema_RepresentationItemContent>(view, context);
  is_closed = PRCRM_ReadBoolean(view);
}

void PRCSchema_RI_PolyBrepModel::Accept(PRCBase_EntityVisitor& visitor) const
{
  // Passes on a tessellation of any class, where the B-rep item and the set let only triangle ones
  // through.
  PRCBase_AcceptWithChildren(*this, visitor,
                             [&] { PRCBase_AcceptChild(PRCSchema_ItemTessellation(content), visitor); });
}

} // namespace quarn::internal
