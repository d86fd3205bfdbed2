/*
 * Reads a font key: an unsigned size, then attributes as one character. No step needs the parser
 * context.
 */
#include <PRCSchema_FontKey.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_FontKey::Read(PRCRM_BitView& view, PRCRM_ParserContext&)
{
  font_size = PRCRM_ReadUnsigned(view);
  attributes = PRCRM_ReadCharacter(view);
}

void PRCSchema_FontKey::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
