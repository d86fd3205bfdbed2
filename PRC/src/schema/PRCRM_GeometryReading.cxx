/*
 * Decodes the runs of fields that many geometry and topology entities have in common, straight
 * from the bit view into the caller's variables. The stream carries no field markers, so each
 * function must consume its fields in exactly the stored order, and Booleans read along the way
 * decide which fields follow. Embedded parts go back through the driver table by way of
 * PRCRM_ReadEmbedded. Outputs whose fields are absent are not written, so callers should
 * initialise them.
 */
#include <PRCRM_GeometryReading.hxx>

#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentCurve.hxx>
#include <PRCSchema_ContentSurface.hxx>
#include <PRCSchema_Parameterization.hxx>
#include <PRCSchema_Transformation2D.hxx>
#include <PRCSchema_Transformation3D.hxx>
#include <PRCSchema_UVParameterization.hxx>

namespace quarn::internal {

namespace {

// Keeps the transformation flag local: callers of this helper learn of a transformation only from
// the handle, which stays as passed in when the flag is false.
void ReadAxisSurfaceHead(PRCRM_BitView& view, PRCRM_ParserContext& context, PRCSchema_Handle& base,
                         PRCSchema_Handle& transformation, PRCSchema_Handle& uv_parameterization)
{
  bool has_transformation = false;
  PRCRM_ReadSurfaceHeader(view, context, base, has_transformation, transformation, uv_parameterization);
}

} // namespace

void PRCRM_ReadBaseInformation(PRCRM_BitView& view, PRCRM_ParserContext& context, bool& base_information,
                               PRCSchema_HandleList& attributes, Base_String& name, std::uint32_t& identifier)
{
  base_information = PRCRM_ReadBoolean(view);
  // When false, the block is that single bit, and the three outputs keep what the caller put
  // there.
  if (base_information) {
    PRCRM_ReadTypedArray(view, context, attributes);
    PRCRM_ReadName(view, context, name);
    identifier = PRCRM_ReadUnsigned(view);
  }
}

// `points` must have room for `count` items, and nothing here checks the count against the bits
// left. Coordinates not asked for keep their values.
void PRCRM_ReadControlPoints(PRCRM_BitView& view, bool hasZ, bool hasW, PRCSchema_ControlPoint* points,
                             std::uint64_t count)
{
  for (std::uint64_t i = 0; i < count; ++i) {
    PRCSchema_ControlPoint& p = points[i];
    p.x = PRCRM_ReadDouble(view);
    p.y = PRCRM_ReadDouble(view);
    if (hasZ) {
      p.z = PRCRM_ReadDouble(view);
    }
    if (hasW) {
      p.w = PRCRM_ReadDouble(view);
    }
  }
}

void PRCRM_ReadPointArray(PRCRM_BitView& view, bool hasZ, Base_Vector<PRCSchema_ControlPoint>& points)
{
  // A 3D point takes at least 3 * 2 = 6 bits and a 2D one 4, so an impossible count is refused
  // before the vector is sized.
  const std::uint32_t count = PRCRM_ReadCount(view, (hasZ ? 3 : 2) * PRCRM_MinDoubleBits);
  points.assign(count, PRCSchema_ControlPoint());
  PRCRM_ReadControlPoints(view, hasZ, false, points.data(), count);
}

// A base that is not a curve content, or is null, counts as 2D.
bool PRCRM_CurveIs3D(const PRCSchema_Handle& base)
{
  const auto* content = PRCSchema_As<PRCSchema_ContentCurve>(base);
  return content && content->is_3d;
}

void PRCRM_ReadSurfaceHeader(PRCRM_BitView& view, PRCRM_ParserContext& context, PRCSchema_Handle& base,
                             bool& has_transformation, PRCSchema_Handle& transformation,
                             PRCSchema_Handle& uv_parameterization)
{
  base = PRCRM_ReadEmbedded<PRCSchema_ContentSurface>(view, context);
  // Without the transformation the surface stands in its canonical frame.
  has_transformation = PRCRM_ReadBoolean(view);
  if (has_transformation) {
    transformation = PRCRM_ReadEmbedded<PRCSchema_Transformation3D>(view, context);
  }
  uv_parameterization = PRCRM_ReadEmbedded<PRCSchema_UVParameterization>(view, context);
}

void PRCRM_ReadParameterizedCurve(PRCRM_BitView& view, PRCRM_ParserContext& context, PRCSchema_Handle& base,
                                  bool& has_transformation, PRCSchema_Handle& transformation,
                                  PRCSchema_Handle& parameterization)
{
  base = PRCRM_ReadEmbedded<PRCSchema_ContentCurve>(view, context);
  has_transformation = PRCRM_ReadBoolean(view);
  if (has_transformation) {
    // The content has to be read first, because its is_3d picks the class read here; the wrong
    // class would misread the bits and throw off everything after them.
    transformation = PRCRM_CurveIs3D(base) ? PRCRM_ReadEmbedded<PRCSchema_Transformation3D>(view, context)
                                           : PRCRM_ReadEmbedded<PRCSchema_Transformation2D>(view, context);
  }
  parameterization = PRCRM_ReadEmbedded<PRCSchema_Parameterization>(view, context);
}

// The radius comes after the whole head, so the head must be consumed even by a caller that needs
// only the radius.
void PRCRM_ReadRadiusSurface(PRCRM_BitView& view, PRCRM_ParserContext& context, PRCSchema_Handle& base,
                             PRCSchema_Handle& transformation, PRCSchema_Handle& uv_parameterization, double& radius)
{
  ReadAxisSurfaceHead(view, context, base, transformation, uv_parameterization);
  radius = PRCRM_ReadDouble(view);
}

void PRCRM_ReadTwoRadiiSurface(PRCRM_BitView& view, PRCRM_ParserContext& context, PRCSchema_Handle& base,
                               PRCSchema_Handle& transformation, PRCSchema_Handle& uv_parameterization, double& first,
                               double& second)
{
  // The two Doubles are told apart only by their order in the stream.
  ReadAxisSurfaceHead(view, context, base, transformation, uv_parameterization);
  first = PRCRM_ReadDouble(view);
  second = PRCRM_ReadDouble(view);
}

} // namespace quarn::internal
