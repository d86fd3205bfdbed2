/*
 * Reads an attribute as its key, a type code and then the value that the code selects.
 */
#include <PRCSchema_AttributeKeyValue.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_AttributeEntry.hxx>

namespace quarn::internal {

void PRCSchema_AttributeKeyValue::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  key = PRCRM_ReadEmbedded<PRCSchema_AttributeEntry>(view, context);
  value_type = PRCRM_ReadUnsigned(view);
  // The code decides how many reads follow, so a wrong case would leave the view out of step for
  // whatever comes next; type 5 takes two, a signed time and an unsigned extra.
  switch (value_type) {
  case 1:
    integer_value = PRCRM_ReadInteger(view);
    break;
  case 2:
    double_value = PRCRM_ReadDouble(view);
    break;
  case 3:
    unsigned_value = PRCRM_ReadUnsigned(view);
    break;
  case 4:
    PRCRM_ReadString(view, string_value);
    break;
  case 5:
    time_value = PRCRM_ReadInteger(view);
    time_extra = PRCRM_ReadUnsigned(view);
    break;
  default:
    break; // the key and the type alone
  }
}

void PRCSchema_AttributeKeyValue::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
