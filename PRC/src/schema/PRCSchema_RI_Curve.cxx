/*
 * Reads a curve item's content and its optional context and body numbers, then queues the same
 * class of link resolver as the B-rep model item.
 */
#include <PRCSchema_RI_Curve.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_RI_BrepModelLinkResolver.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_RepresentationItemContent.hxx>

namespace quarn::internal {

void PRCSchema_RI_Curve::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  auto resolver = std::make_unique<PRCRM_RI_BrepModelLinkResolver>(PRCSchema_Handle(this), context);
  content = PRCRM_ReadEmbedded<PRCSchema_RepresentationItemContent>(view, context);
  has_brep_data = PRCRM_ReadBoolean(view);
  if (has_brep_data) {
    context_id = PRCRM_ReadUnsigned(view);
    body_id = PRCRM_ReadUnsigned(view);
    // The numbers go both to the entity, which keeps them as read, and to the resolver, which
    // needs them for linking.
    resolver->context_number = context_id;
    resolver->body_number = body_id;
  }
  context.link_resolvers.push_back(std::move(resolver));
}

void PRCSchema_RI_Curve::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
