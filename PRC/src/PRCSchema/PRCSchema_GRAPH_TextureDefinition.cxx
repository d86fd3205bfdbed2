/*
 * Reading a texture definition neither advances the view nor touches the parser context; Accept
 * offers the definition to the visitor as a leaf.
 */
#include <PRCSchema_GRAPH_TextureDefinition.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_GRAPH_TextureDefinition::Read(PRCRM_BitView&, PRCRM_ParserContext&) {}

void PRCSchema_GRAPH_TextureDefinition::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
