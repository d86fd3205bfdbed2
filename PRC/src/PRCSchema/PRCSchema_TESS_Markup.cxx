/*
 * No tessellation data is taken from the view by Read, and Accept gives the visitor a leaf.
 */
#include <PRCSchema_TESS_Markup.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_TESS_Markup::Read(PRCRM_BitView&, PRCRM_ParserContext&) {}

void PRCSchema_TESS_Markup::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
