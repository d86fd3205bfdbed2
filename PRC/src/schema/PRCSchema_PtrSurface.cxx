/*
 * Reads a surface reference, either a number looked up in the context's surface table or a surface
 * stored in place behind its type code.
 */
#include <PRCSchema_PtrSurface.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCRM_TopologyReading.hxx>

namespace quarn::internal {

void PRCSchema_PtrSurface::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  is_already_stored = PRCRM_ReadBoolean(view);
  if (is_already_stored) {
    stored_number = PRCRM_ReadUnsigned(view);
    target = PRCRM_ReferStored(context, context.surface_table, stored_number);
    return;
  }
  const std::uint32_t code = PRCRM_ReadUnsigned(view);
  if (code != 0) { // 0: no surface
    // Surfaces have a table and a counter of their own, so the same stored number in a
    // PRCSchema_PtrCurve names a different entity.
    target = PRCRM_ReadNewStored(view, code, context, context.surface_table, context.surface_counter);
  }
}

void PRCSchema_PtrSurface::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
