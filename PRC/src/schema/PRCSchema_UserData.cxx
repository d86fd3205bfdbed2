/*
 * Reads the length of a user data block and steps over its content.
 */
#include <PRCSchema_UserData.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_UserData::Read(PRCRM_BitView& view, PRCRM_ParserContext&)
{
  size_in_bits = PRCRM_ReadUnsigned(view);
  // The length is in bits, not bytes.
  view.SkipBits(size_in_bits);
}

void PRCSchema_UserData::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
