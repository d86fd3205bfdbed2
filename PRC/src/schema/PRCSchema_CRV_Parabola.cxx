/*
 * Reads a parabola as the common curve block, a focal length and a parameterization code.
 */
#include <PRCSchema_CRV_Parabola.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GeometryReading.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_CRV_Parabola::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCRM_ReadParameterizedCurve(view, context, base, has_transformation, transformation, parameterization);
  focal_length = PRCRM_ReadDouble(view);
  // An eight-bit Character, as on the hyperbola; reading it as Unsigned would shift what follows.
  parameterization_type = PRCRM_ReadCharacter(view);
}

void PRCSchema_CRV_Parabola::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
