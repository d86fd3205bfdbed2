/*
 * The view is not advanced and no coefficient is set by Read; visitors get the transformation as a
 * leaf.
 */
#include <PRCSchema_Transformation3D.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_Transformation3D::Read(PRCRM_BitView&, PRCRM_ParserContext&) {}

void PRCSchema_Transformation3D::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
