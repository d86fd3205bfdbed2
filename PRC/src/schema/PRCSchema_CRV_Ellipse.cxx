/*
 * Reads an ellipse as the common curve block followed by its x and y radii, which sit right behind
 * that block in the bit stream.
 */
#include <PRCSchema_CRV_Ellipse.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GeometryReading.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_CRV_Ellipse::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCRM_ReadParameterizedCurve(view, context, base, has_transformation, transformation, parameterization);
  radius_x = PRCRM_ReadDouble(view);
  radius_y = PRCRM_ReadDouble(view);
}

void PRCSchema_CRV_Ellipse::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
