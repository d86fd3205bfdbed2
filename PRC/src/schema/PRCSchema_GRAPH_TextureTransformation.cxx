/*
 * Fills a texture transformation from the bit stream, three booleans first and then an embedded 2D
 * transformation, and hands the entity to visitors as a leaf.
 */
#include <PRCSchema_GRAPH_TextureTransformation.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_Transformation2D.hxx>

namespace quarn::internal {

void PRCSchema_GRAPH_TextureTransformation::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  for (bool& flag : flags) {
    flag = PRCRM_ReadBoolean(view);
  }
  operator_ = PRCRM_ReadEmbedded<PRCSchema_Transformation2D>(view, context);
}

void PRCSchema_GRAPH_TextureTransformation::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
