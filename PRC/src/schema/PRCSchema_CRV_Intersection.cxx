/*
 * Reads the intersection curve of two surfaces: the common curve block, both surfaces with their
 * senses, a counted list of crossings, the two limit points and finally the error bounds. Nothing
 * is computed from the surfaces here; the crossings are taken as stored.
 */
#include <PRCSchema_CRV_Intersection.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GeometryReading.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_PtrSurface.hxx>

namespace quarn::internal {

void PRCSchema_CRV_Intersection::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCRM_ReadParameterizedCurve(view, context, base, has_transformation, transformation, parameterization);
  surface_1 = PRCRM_ReadEmbedded<PRCSchema_PtrSurface>(view, context);
  surface_2 = PRCRM_ReadEmbedded<PRCSchema_PtrSurface>(view, context);
  sense_1 = PRCRM_ReadBoolean(view);
  sense_2 = PRCRM_ReadBoolean(view);
  sense_cross = PRCRM_ReadBoolean(view);
  // A crossing holds 14 Doubles and a Character.
  const std::uint32_t count = PRCRM_ReadCount(view, 14 * PRCRM_MinDoubleBits + 8);
  // The crossings are created up front with zero fields and then filled in place by reference, so
  // the loop does not grow the vector.
  crossings.resize(count);
  for (Crossing& c : crossings) {
    PRCRM_ReadControlPoints(view, true, false, &c.position, 1);
    // The first flag is false for the uv points, which are read as x and y alone, while position
    // and tangent also take z.
    PRCRM_ReadControlPoints(view, false, false, &c.uv_1, 1);
    PRCRM_ReadControlPoints(view, false, false, &c.uv_2, 1);
    PRCRM_ReadControlPoints(view, true, false, &c.tangent, 1);
    c.parameter = PRCRM_ReadDouble(view);
    c.scale = PRCRM_ReadDouble(view);
    c.flags = PRCRM_ReadCharacter(view);
  }
  // Each limit is a 3D point followed by its type, start before end.
  PRCRM_ReadControlPoints(view, true, false, &start_limit, 1);
  start_limit_type = PRCRM_ReadUnsigned(view);
  PRCRM_ReadControlPoints(view, true, false, &end_limit, 1);
  end_limit_type = PRCRM_ReadUnsigned(view);
  chord_error = PRCRM_ReadDouble(view);
  angle_error = PRCRM_ReadDouble(view);
  parameterization_respected = PRCRM_ReadBoolean(view);
}

void PRCSchema_CRV_Intersection::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
