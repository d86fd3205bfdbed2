/*
 * Reads a plain fill whose single number names a material or a colour.
 */
#include <PRCSchema_GRAPH_SolidPattern.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>

namespace quarn::internal {

void PRCSchema_GRAPH_SolidPattern::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  content = PRCRM_ReadEmbedded<PRCSchema_ContentPRCRefBase>(view, context);
  next_pattern_number = PRCRM_ReadUnsigned(view);
  // Must be read before the number, because it selects the member that receives it; the other
  // member is left untouched.
  is_material = PRCRM_ReadBoolean(view);
  (is_material ? material_number : color_number) = PRCRM_ReadUnsigned(view);
}

void PRCSchema_GRAPH_SolidPattern::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
