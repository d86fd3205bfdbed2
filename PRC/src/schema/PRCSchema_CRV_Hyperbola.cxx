/*
 * Reads a hyperbola as the common curve block, two axis lengths and a parameterization code.
 */
#include <PRCSchema_CRV_Hyperbola.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GeometryReading.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_CRV_Hyperbola::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCRM_ReadParameterizedCurve(view, context, base, has_transformation, transformation, parameterization);
  semi_image_axis = PRCRM_ReadDouble(view);
  semi_axis = PRCRM_ReadDouble(view);
  // Read as an eight-bit Character, whereas type fields such as knot_type of PRCSchema_CRV_NURBS
  // are read as Unsigned.
  parameterization_type = PRCRM_ReadCharacter(view);
}

void PRCSchema_CRV_Hyperbola::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
