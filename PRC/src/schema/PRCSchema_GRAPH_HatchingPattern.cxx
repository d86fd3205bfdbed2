/*
 * Reads a hatched fill: content base, next pattern number and a counted list of lines.
 */
#include <PRCSchema_GRAPH_HatchingPattern.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>

namespace quarn::internal {

void PRCSchema_GRAPH_HatchingPattern::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  content = PRCRM_ReadEmbedded<PRCSchema_ContentPRCRefBase>(view, context);
  next_pattern_number = PRCRM_ReadUnsigned(view);
  // Tells the count reader the least size of a line, 5 * 2 + 1 = 11 bits, before resize allocates
  // from the count.
  line_count = PRCRM_ReadCount(view, MinLineBits);
  lines.resize(line_count);
  for (Line& line : lines) {
    for (double& value : line.values) {
      value = PRCRM_ReadDouble(view);
    }
    line.number = PRCRM_ReadInteger(view);
  }
}

void PRCSchema_GRAPH_HatchingPattern::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
