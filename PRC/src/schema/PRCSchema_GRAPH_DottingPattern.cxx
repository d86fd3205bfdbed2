/*
 * Reads a dotted fill: content base, next pattern number, pitch, zigzag flag and colour number.
 */
#include <PRCSchema_GRAPH_DottingPattern.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>

namespace quarn::internal {

void PRCSchema_GRAPH_DottingPattern::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  content = PRCRM_ReadEmbedded<PRCSchema_ContentPRCRefBase>(view, context);
  next_pattern_number = PRCRM_ReadUnsigned(view);
  pitch = PRCRM_ReadDouble(view);
  zigzag = PRCRM_ReadBoolean(view);
  // Signed, so it can be negative, unlike the unsigned colour number of
  // PRCSchema_GRAPH_SolidPattern.
  color_number = PRCRM_ReadInteger(view);
}

void PRCSchema_GRAPH_DottingPattern::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
