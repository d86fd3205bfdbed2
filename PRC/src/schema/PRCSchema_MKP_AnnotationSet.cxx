#include <PRCSchema_MKP_AnnotationSet.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ROOT_PRCBaseWithGraphics.hxx>

namespace quarn::internal {

void PRCSchema_MKP_AnnotationSet::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  base = PRCRM_ReadEmbedded<PRCSchema_ROOT_PRCBaseWithGraphics>(view, context);
  PRCRM_ReadTypedArray(view, context, entities);
}

// Markup entities hand nothing beneath them to visitors: their references stay as read.
void PRCSchema_MKP_AnnotationSet::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
