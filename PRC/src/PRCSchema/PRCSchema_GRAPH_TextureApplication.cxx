/*
 * Read returns at once with the view unmoved, so whatever is read next starts at the same bit;
 * visiting treats the entity as a leaf.
 */
#include <PRCSchema_GRAPH_TextureApplication.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_GRAPH_TextureApplication::Read(PRCRM_BitView&, PRCRM_ParserContext&) {}

void PRCSchema_GRAPH_TextureApplication::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
