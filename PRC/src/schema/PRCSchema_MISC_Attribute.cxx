/*
 * Reads an attribute as one title entry and an array of key-value entries, both embedded with
 * classes fixed here rather than named by a type code in the stream.
 */
#include <PRCSchema_MISC_Attribute.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_AttributeEntry.hxx>
#include <PRCSchema_AttributeKeyValue.hxx>

namespace quarn::internal {

void PRCSchema_MISC_Attribute::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  title = PRCRM_ReadEmbedded<PRCSchema_AttributeEntry>(view, context);
  PRCRM_ReadEmbeddedArray<PRCSchema_AttributeKeyValue>(view, context, values);
}

void PRCSchema_MISC_Attribute::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
