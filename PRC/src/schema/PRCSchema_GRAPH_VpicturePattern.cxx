/*
 * Reads a vector picture fill from the stream and presents it to visitors as a leaf.
 */
#include <PRCSchema_GRAPH_VpicturePattern.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>

namespace quarn::internal {

void PRCSchema_GRAPH_VpicturePattern::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  content = PRCRM_ReadEmbedded<PRCSchema_ContentPRCRefBase>(view, context);
  next_pattern_number = PRCRM_ReadUnsigned(view);
  x_period = PRCRM_ReadDouble(view);
  y_period = PRCRM_ReadDouble(view);
  // The stream itself names the type of the picture, unlike `content` above, whose class is fixed
  // here.
  picture = PRCRM_ReadTyped(view, context);
}

void PRCSchema_GRAPH_VpicturePattern::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
