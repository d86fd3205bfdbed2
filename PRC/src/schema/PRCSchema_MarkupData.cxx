#include <PRCSchema_MarkupData.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_MarkupData::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCRM_ReadTypedArray(view, context, linked_items);
  PRCRM_ReadTypedArray(view, context, leaders);
  PRCRM_ReadTypedArray(view, context, markups);
  PRCRM_ReadTypedArray(view, context, annotation_entities);
}

// Markup entities hand nothing beneath them to visitors: their references stay as read.
void PRCSchema_MarkupData::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
