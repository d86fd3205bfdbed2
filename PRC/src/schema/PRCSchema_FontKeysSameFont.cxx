/*
 * Reads a font's name and character set once, then the keys that share them.
 */
#include <PRCSchema_FontKeysSameFont.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_FontKey.hxx>

namespace quarn::internal {

void PRCSchema_FontKeysSameFont::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCRM_ReadString(view, font_name);
  char_set = PRCRM_ReadUnsigned(view);
  // The element type is fixed by the template argument, unlike with PRCRM_ReadTypedArray, which is
  // given none.
  PRCRM_ReadEmbeddedArray<PRCSchema_FontKey>(view, context, font_keys);
}

void PRCSchema_FontKeysSameFont::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
