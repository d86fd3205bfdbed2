#include <PRCSchema_TESS_Markup.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentBaseTessData.hxx>

namespace quarn::internal {

void PRCSchema_TESS_Markup::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  content = PRCRM_ReadEmbedded<PRCSchema_ContentBaseTessData>(view, context);
  PRCRM_ReadValueArray(view, codes);
  const std::uint32_t count = PRCRM_ReadCount(view); // a String takes at least its one flag bit
  texts.resize(count);
  for (Base_String& text : texts) {
    PRCRM_ReadString(view, text);
  }
  PRCRM_ReadString(view, label);
  behaviour = PRCRM_ReadCharacter(view);
}

// Markup entities hand nothing beneath them to visitors: their references stay as read.
void PRCSchema_TESS_Markup::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
