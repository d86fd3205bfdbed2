/*
 * Reads a polyline as the common curve block and an array of points.
 */
#include <PRCSchema_CRV_PolyLine.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GeometryReading.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_CRV_PolyLine::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCRM_ReadParameterizedCurve(view, context, base, has_transformation, transformation, parameterization);
  // Base supplies the dimension, so the common block has to be read first: a 3D curve takes x, y
  // and z per point, a 2D one x and y.
  PRCRM_ReadPointArray(view, PRCRM_CurveIs3D(base), points);
}

void PRCSchema_CRV_PolyLine::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
