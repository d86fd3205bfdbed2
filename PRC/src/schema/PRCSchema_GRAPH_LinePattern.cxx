/*
 * Reads a dash pattern: content base, lengths, phase and a flag.
 */
#include <PRCSchema_GRAPH_LinePattern.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>

namespace quarn::internal {

void PRCSchema_GRAPH_LinePattern::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  content = PRCRM_ReadEmbedded<PRCSchema_ContentPRCRefBase>(view, context);
  // The vector's element type selects what is read, doubles here;
  // PRCSchema_GRAPH_TextureDefinition also reads bytes this way.
  PRCRM_ReadValueArray(view, lengths);
  phase = PRCRM_ReadDouble(view);
  is_real_length = PRCRM_ReadBoolean(view);
}

void PRCSchema_GRAPH_LinePattern::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
