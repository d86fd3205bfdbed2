/*
 * Read takes no bits and resolves no reference, and Accept visits this object alone, without
 * following it to another entity.
 */
#include <PRCSchema_MISC_ReferenceOnPRCBase.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>

namespace quarn::internal {

void PRCSchema_MISC_ReferenceOnPRCBase::Read(PRCRM_BitView&, PRCRM_ParserContext&) {}

void PRCSchema_MISC_ReferenceOnPRCBase::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
