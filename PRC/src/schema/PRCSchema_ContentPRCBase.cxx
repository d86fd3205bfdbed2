/*
 * Reads an entity's typed attributes and then its name.
 */
#include <PRCSchema_ContentPRCBase.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_ContentPRCBase::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCRM_ReadTypedArray(view, context, attributes);
  // Takes the context, where PRCRM_ReadString needs only the view, because a name can repeat the
  // current one.
  PRCRM_ReadName(view, context, name);
}

void PRCSchema_ContentPRCBase::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
