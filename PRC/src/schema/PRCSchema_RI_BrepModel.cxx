/*
 * Reads a B-rep item's content block, optional body numbers and closed flag, and leaves the body
 * itself to a link resolver that runs after the parse.
 */
#include <PRCSchema_RI_BrepModel.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_RI_BrepModelLinkResolver.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_RepresentationItemContent.hxx>

namespace quarn::internal {

void PRCSchema_RI_BrepModel::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  auto resolver = std::make_unique<PRCRM_RI_BrepModelLinkResolver>(PRCSchema_Handle(this), context);
  content = PRCRM_ReadEmbedded<PRCSchema_RepresentationItemContent>(view, context);
  has_brep_data = PRCRM_ReadBoolean(view);
  if (has_brep_data) {
    resolver->context_number = PRCRM_ReadUnsigned(view);
    resolver->body_number = PRCRM_ReadUnsigned(view);
  }
  is_closed = PRCRM_ReadBoolean(view);
  // Queued even without B-rep data, the resolver then keeping its default numbers, and placed
  // behind the resolvers that reading the content block has queued.
  context.link_resolvers.push_back(std::move(resolver));
}

void PRCSchema_RI_BrepModel::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptWithChildren(*this, visitor, [&] {
    // The exact body is visited before the tessellation, which is passed on only if it is a
    // triangle one.
    PRCBase_AcceptChild(body, visitor);
    PRCBase_AcceptChild(PRCSchema_ItemTriangleTessellation(content), visitor);
  });
}

} // namespace quarn::internal
