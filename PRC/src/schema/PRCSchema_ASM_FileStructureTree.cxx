/*
 * Reads the tree section in stored order: part definitions, then occurrences, then the internal
 * data. A visitor receives the tree as a leaf, so neither parts nor occurrences are walked from
 * here.
 */
#include <PRCSchema_ASM_FileStructureTree.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentPRCBase.hxx>

namespace quarn::internal {

void PRCSchema_ASM_FileStructureTree::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  content = PRCRM_ReadEmbedded<PRCSchema_ContentPRCBase>(view, context);
  PRCRM_ReadTypedArray(view, context, part_definitions);
  PRCRM_ReadTypedArray(view, context, product_occurrences);
  internal_data = PRCRM_ReadTyped(view, context);
}

void PRCSchema_ASM_FileStructureTree::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
