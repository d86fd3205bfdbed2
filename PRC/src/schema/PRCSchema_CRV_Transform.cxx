/*
 * Reads a transformed curve as the common block, the curve to map and the function that maps it.
 */
#include <PRCSchema_CRV_Transform.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GeometryReading.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_PtrCurve.hxx>

namespace quarn::internal {

void PRCSchema_CRV_Transform::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCRM_ReadParameterizedCurve(view, context, base, has_transformation, transformation, parameterization);
  base_curve = PRCRM_ReadEmbedded<PRCSchema_PtrCurve>(view, context);
  // Read as a typed entity, like the functions of PRCSchema_CRV_Equation, so its class is not
  // fixed here as that of base_curve is.
  mathematic_transformation = PRCRM_ReadTyped(view, context);
}

void PRCSchema_CRV_Transform::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
