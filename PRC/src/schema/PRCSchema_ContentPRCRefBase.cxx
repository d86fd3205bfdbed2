/*
 * Fills a content base from the stream: attributes and name first, then three unsigned
 * identifiers. The order of the calls in Read is the stream order, so they can't be swapped.
 */
#include <PRCSchema_ContentPRCRefBase.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_ContentPRCRefBase::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCRM_ReadTypedArray(view, context, attributes);
  PRCRM_ReadName(view, context, name);
  cad_identifier = PRCRM_ReadUnsigned(view);
  cad_persistent_identifier = PRCRM_ReadUnsigned(view);
  prc_unique_identifier = PRCRM_ReadUnsigned(view);
}

void PRCSchema_ContentPRCRefBase::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
