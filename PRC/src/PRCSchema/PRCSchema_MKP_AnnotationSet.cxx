/*
 * Read moves neither the view nor the context and fills nothing in; a visitor sees the set as a
 * leaf.
 */
#include <PRCSchema_MKP_AnnotationSet.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_MKP_AnnotationSet::Read(PRCRM_BitView&, PRCRM_ParserContext&) {}

void PRCSchema_MKP_AnnotationSet::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
