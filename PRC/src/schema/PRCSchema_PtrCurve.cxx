/*
 * Reads a curve reference that either names an earlier curve by number or holds a new one in
 * place.
 */
#include <PRCSchema_PtrCurve.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCRM_TopologyReading.hxx>

namespace quarn::internal {

void PRCSchema_PtrCurve::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  is_already_stored = PRCRM_ReadBoolean(view);
  if (is_already_stored) {
    stored_number = PRCRM_ReadUnsigned(view);
    target = PRCRM_ReferStored(context, context.curve_table, stored_number);
    // The number ends the record in this form; reading on would take the bits that follow it for a
    // type code.
    return;
  }
  const std::uint32_t code = PRCRM_ReadUnsigned(view);
  if (code != 0) { // 0: no curve
    target = PRCRM_ReadNewStored(view, code, context, context.curve_table, context.curve_counter);
  }
}

void PRCSchema_PtrCurve::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
