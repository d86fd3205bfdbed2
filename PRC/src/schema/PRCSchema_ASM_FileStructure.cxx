/*
 * Reads a tree's internal data in stored order. The root occurrence arrives only as a number, so
 * it waits in a resolver queued on the context until links are resolved.
 */
#include <PRCSchema_ASM_FileStructure.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_ASM_FileStructureLinkResolver.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentPRCBase.hxx>

namespace quarn::internal {

void PRCSchema_ASM_FileStructure::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  auto resolver = std::make_unique<PRCRM_ASM_FileStructureLinkResolver>(PRCSchema_Handle(this), context);
  content = PRCRM_ReadEmbedded<PRCSchema_ContentPRCBase>(view, context);
  next_available_index = PRCRM_ReadUnsigned(view);
  resolver->product_occurrence = PRCRM_ReadUnsigned(view);
  // Queued last, so a read that throws leaves no resolver behind for a half-read entity.
  context.link_resolvers.push_back(std::move(resolver));
}

void PRCSchema_ASM_FileStructure::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

void PRCSchema_ASM_FileStructure::ReleaseLinks()
{
  root_product_occurrence.reset();
}

} // namespace quarn::internal
