/*
 * Reads a placement matrix as sixteen consecutive doubles in column order, so the fifth value read
 * is row 0 of column 1.
 */
#include <PRCSchema_MISC_GeneralTransformation.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_MISC_GeneralTransformation::Read(PRCRM_BitView& view, PRCRM_ParserContext&)
{
  for (double& value : matrix) {
    value = PRCRM_ReadDouble(view);
  }
}

void PRCSchema_MISC_GeneralTransformation::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
