/*
 * Reads a chain of sub-curves after the common curve block. Curves and senses are parallel lists,
 * so index i in both means the same sub-curve.
 */
#include <PRCSchema_CRV_Composite.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_GeometryReading.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_PtrCurve.hxx>

namespace quarn::internal {

void PRCSchema_CRV_Composite::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  PRCRM_ReadParameterizedCurve(view, context, base, has_transformation, transformation, parameterization);
  // A sub-curve takes at least two bits: its pointer's flag and its sense.
  const std::uint32_t count = PRCRM_ReadCount(view, 2);
  curves.reserve(count);
  senses.reserve(count);
  // The stream interleaves each pointer with its sense bit, so both are read in one pass;
  // splitting this into two loops would misread every chain longer than one.
  for (std::uint32_t i = 0; i < count; ++i) {
    curves.push_back(PRCRM_ReadEmbedded<PRCSchema_PtrCurve>(view, context));
    senses.push_back(PRCRM_ReadBoolean(view));
  }
  is_closed = PRCRM_ReadBoolean(view);
}

void PRCSchema_CRV_Composite::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
