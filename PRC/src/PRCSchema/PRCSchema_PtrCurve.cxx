/*
 * Reads a curve pointer, either a flag alone or a flag, a type code and the curve itself; visitors
 * get the pointer as a leaf.
 */
#include <PRCSchema_PtrCurve.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_PtrCurve::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  is_already_stored = PRCRM_ReadBoolean(view);
  if (is_already_stored) {
    return; // no number follows, and the target stays null
  }
  const std::uint32_t code = PRCRM_ReadUnsigned(view);
  // Code 0 means no curve: nothing more is read and target is left alone.
  if (code != 0) {
    target = PRCRM_ReadEntity(view, code, context);
  }
}

void PRCSchema_PtrCurve::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
