/*
 * Fills a parameter interval and two coefficients from the bit stream in fixed order; visitors get
 * the entity as a leaf, so the interval is not passed on to them.
 */
#include <PRCSchema_Parameterization.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_Interval.hxx>

namespace quarn::internal {

void PRCSchema_Parameterization::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  interval = PRCRM_ReadEmbedded<PRCSchema_Interval>(view, context);
  coeff_a = PRCRM_ReadDouble(view);
  coeff_b = PRCRM_ReadDouble(view);
}

void PRCSchema_Parameterization::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
