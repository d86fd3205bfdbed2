/*
 * Reads a reference made of a type code and an identifier, without looking up the entity it names.
 */
#include <PRCSchema_MISC_ReferenceOnPRCBase.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_CompressedUniqueId.hxx>

namespace quarn::internal {

void PRCSchema_MISC_ReferenceOnPRCBase::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  type = PRCRM_ReadUnsigned(view);
  in_same_file_structure = PRCRM_ReadBoolean(view);
  // The identifier of the file structure is stored only for references that lead outside the
  // current one; otherwise the handle stays null.
  if (!in_same_file_structure) {
    file_structure = PRCRM_ReadEmbedded<PRCSchema_CompressedUniqueId>(view, context);
  }
  unique_identifier = PRCRM_ReadUnsigned(view);
}

void PRCSchema_MISC_ReferenceOnPRCBase::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
