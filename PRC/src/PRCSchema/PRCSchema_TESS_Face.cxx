/*
 * Read neither advances the view nor fills the face; a visitor receives the face as an entity
 * without children.
 */
#include <PRCSchema_TESS_Face.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_TESS_Face::Read(PRCRM_BitView&, PRCRM_ParserContext&) {}

void PRCSchema_TESS_Face::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
