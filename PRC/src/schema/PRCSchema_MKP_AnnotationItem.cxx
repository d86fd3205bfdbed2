#include <PRCSchema_MKP_AnnotationItem.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ROOT_PRCBaseWithGraphics.hxx>
#include <PRCSchema_ReferenceUniqueIdentifier.hxx>

namespace quarn::internal {

void PRCSchema_MKP_AnnotationItem::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  base = PRCRM_ReadEmbedded<PRCSchema_ROOT_PRCBaseWithGraphics>(view, context);
  markup = PRCRM_ReadEmbedded<PRCSchema_ReferenceUniqueIdentifier>(view, context);
}

// Markup entities hand nothing beneath them to visitors: their references stay as read.
void PRCSchema_MKP_AnnotationItem::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
