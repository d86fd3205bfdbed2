/*
 * Reads an attribute's title, either a predefined number or a string. The flag stored first picks
 * which one follows; the other member is left as it was.
 */
#include <PRCSchema_AttributeEntry.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_AttributeEntry::Read(PRCRM_BitView& view, PRCRM_ParserContext&)
{
  is_predefined = PRCRM_ReadBoolean(view);
  if (is_predefined) {
    predefined_title = PRCRM_ReadUnsigned(view);
  } else {
    PRCRM_ReadString(view, title);
  }
}

void PRCSchema_AttributeEntry::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
