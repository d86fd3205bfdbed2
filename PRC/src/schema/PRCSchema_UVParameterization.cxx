/*
 * Reads a swap flag, a parameter domain and four coefficients, and shows the result to visitors as
 * a leaf.
 */
#include <PRCSchema_UVParameterization.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_Domain.hxx>

namespace quarn::internal {

void PRCSchema_UVParameterization::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  swap_uv = PRCRM_ReadBoolean(view);
  uv_domain = PRCRM_ReadEmbedded<PRCSchema_Domain>(view, context);
  // The coefficients are stored by letter, not by parameter: both a values first, then both b
  // values.
  u_coeff_a = PRCRM_ReadDouble(view);
  v_coeff_a = PRCRM_ReadDouble(view);
  u_coeff_b = PRCRM_ReadDouble(view);
  v_coeff_b = PRCRM_ReadDouble(view);
}

void PRCSchema_UVParameterization::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
