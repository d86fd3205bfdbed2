/*
 * Reads a markup as its base, a type and sub-type, two arrays of references and a tessellation
 * index.
 */
#include <PRCSchema_MKP_Markup.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ROOT_PRCBaseWithGraphics.hxx>
#include <PRCSchema_ReferenceUniqueIdentifier.hxx>

namespace quarn::internal {

void PRCSchema_MKP_Markup::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  base = PRCRM_ReadEmbedded<PRCSchema_ROOT_PRCBaseWithGraphics>(view, context);
  type = PRCRM_ReadUnsigned(view);
  sub_type = PRCRM_ReadUnsigned(view);
  // Linked items come before leaders, and both arrays have the same element class, so swapping
  // these calls would still compile but would put each list in the wrong field.
  PRCRM_ReadEmbeddedArray<PRCSchema_ReferenceUniqueIdentifier>(view, context, linked_items);
  PRCRM_ReadEmbeddedArray<PRCSchema_ReferenceUniqueIdentifier>(view, context, leaders);
  index_tessellation = PRCRM_ReadUnsigned(view);
}

// Markup entities hand nothing beneath them to visitors: their references stay as read.
void PRCSchema_MKP_Markup::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
