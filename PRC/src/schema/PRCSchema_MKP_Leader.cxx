/*
 * Reads a leader as its base, two optional references that are each guarded by a boolean, and a
 * tessellation index.
 */
#include <PRCSchema_MKP_Leader.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ROOT_PRCBaseWithGraphics.hxx>
#include <PRCSchema_ReferenceUniqueIdentifier.hxx>

namespace quarn::internal {

void PRCSchema_MKP_Leader::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  base = PRCRM_ReadEmbedded<PRCSchema_ROOT_PRCBaseWithGraphics>(view, context);
  has_first_reference = PRCRM_ReadBoolean(view);
  if (has_first_reference) {
    first_reference = PRCRM_ReadEmbedded<PRCSchema_ReferenceUniqueIdentifier>(view, context);
  }
  // This flag is read whether or not the first reference exists, so a leader may have only the
  // second one: flags false and true give the order flag, flag, reference, index.
  has_second_reference = PRCRM_ReadBoolean(view);
  if (has_second_reference) {
    second_reference = PRCRM_ReadEmbedded<PRCSchema_ReferenceUniqueIdentifier>(view, context);
  }
  index_tessellation = PRCRM_ReadUnsigned(view);
}

// Markup entities hand nothing beneath them to visitors: their references stay as read.
void PRCSchema_MKP_Leader::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
