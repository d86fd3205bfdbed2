/*
 * Read decodes no coefficients and keeps the view's position; Accept hands the transformation to
 * the visitor as a leaf.
 */
#include <PRCSchema_Transformation2D.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_Transformation2D::Read(PRCRM_BitView&, PRCRM_ParserContext&) {}

void PRCSchema_Transformation2D::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
