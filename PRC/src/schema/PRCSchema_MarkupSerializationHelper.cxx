/*
 * Reads a default font family name and then an array of embedded font entries, in that order, and
 * shows the table to visitors as a leaf.
 */
#include <PRCSchema_MarkupSerializationHelper.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_FontKeysSameFont.hxx>

namespace quarn::internal {

void PRCSchema_MarkupSerializationHelper::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCRM_ReadString(view, default_font_family_name);
  PRCRM_ReadEmbeddedArray<PRCSchema_FontKeysSameFont>(view, context, font_families);
}

void PRCSchema_MarkupSerializationHelper::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
