/*
 * Reads a reference as a file structure identifier, an occurrence number and a flag, in that
 * order.
 */
#include <PRCSchema_ProductOccurrenceReference.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_CompressedUniqueId.hxx>

namespace quarn::internal {

void PRCSchema_ProductOccurrenceReference::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  file_structure = PRCRM_ReadEmbedded<PRCSchema_CompressedUniqueId>(view, context);
  // Kept as read: the number is not resolved to an occurrence here.
  product_occurrence_number = PRCRM_ReadUnsigned(view);
  flag = PRCRM_ReadBoolean(view);
}

void PRCSchema_ProductOccurrenceReference::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
