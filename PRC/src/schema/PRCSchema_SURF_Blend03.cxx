/*
 * Reads a blend given by sections as parallel arrays, stored one whole array after another rather
 * than section by section. One element count, n, sizes them all, so equal indices belong to the
 * same element. Single values, reserved fields and a supplemental array with its own count follow.
 */
#include <PRCSchema_SURF_Blend03.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GeometryReading.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_SURF_Blend03::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCRM_ReadSurfaceHeader(view, context, base, has_transformation, transformation, uv_parameterization);
  // An element holds 4 Doubles, an Integer and 9 vectors of 3 Doubles.
  const std::uint32_t n = PRCRM_ReadCount(view, 31 * PRCRM_MinDoubleBits + 1);
  const auto doubles = [&](Base_Vector<double>& values) {
    values.resize(n);
    for (double& d : values) {
      d = PRCRM_ReadDouble(view);
    }
  };
  const auto vectors = [&](Base_Vector<PRCSchema_ControlPoint>& values) {
    // Three vectors per element, so n = 2 gives 6 points; the cast makes the product a size_t one
    // instead of a 32-bit one.
    values.resize(std::size_t(3) * n);
    PRCRM_ReadControlPoints(view, true, false, values.data(), values.size());
  };
  doubles(parameters);
  // In the count's lower bound, 31 is 4 single Doubles plus 9 times 3, and the added 1 allows for
  // this Integer.
  multiplicities.resize(n);
  for (std::int32_t& m : multiplicities) {
    m = PRCRM_ReadInteger(view);
  }
  vectors(points);
  doubles(rail_2_angles);
  vectors(tangents);
  doubles(rail_2_derivatives);
  vectors(second_derivatives);
  doubles(rail_2_second_derivatives);
  rail_2_parameter = PRCRM_ReadDouble(view);
  trim_v_min = PRCRM_ReadDouble(view);
  trim_v_max = PRCRM_ReadDouble(view);
  for (int i = 0; i < 6; ++i) {
    // The value is dropped, but the read must stay: it moves the view on to the fields behind it.
    PRCRM_ReadInteger(view); // reserved
  }
  for (int i = 0; i < 3; ++i) {
    PRCRM_ReadCharacter(view); // reserved
  }
  // Independent of n; a count of 0 leaves the array empty.
  const std::uint32_t count = PRCRM_ReadCount(view, PRCRM_MinDoubleBits);
  supplemental.resize(count);
  for (double& d : supplemental) {
    d = PRCRM_ReadDouble(view);
  }
}

void PRCSchema_SURF_Blend03::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
