#include <PRCSchema_PtrSurface.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_PtrSurface::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  is_already_stored = PRCRM_ReadBoolean(view);
  if (is_already_stored) {
    stored_number = PRCRM_ReadUnsigned(view);
  } else {
    // Unlike a curve pointer, code 0 is not "no surface": it has no driver and ends the read.
    target = PRCRM_ReadTyped(view, context);
  }
}

void PRCSchema_PtrSurface::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
