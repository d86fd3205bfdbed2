/*
 * Reads a 3D affine map as twelve consecutive doubles, nine for the matrix and three for the
 * translation.
 */
#include <PRCSchema_MATH_FCT_3D_Linear.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_MATH_FCT_3D_Linear::Read(PRCRM_BitView& view, PRCRM_ParserContext& /*context*/)
{
  for (double& m : matrix) {
    // Entries arrive row by row, so matrix[5] is row 1, column 2, counting from zero.
    m = PRCRM_ReadDouble(view);
  }
  for (double& t : translation) {
    t = PRCRM_ReadDouble(view);
  }
}

void PRCSchema_MATH_FCT_3D_Linear::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
