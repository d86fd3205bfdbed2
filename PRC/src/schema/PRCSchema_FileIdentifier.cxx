/*
 * Reads a reference to a file structure, either the current one or another named by its id.
 */
#include <PRCSchema_FileIdentifier.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_CompressedUniqueId.hxx>

namespace quarn::internal {

void PRCSchema_FileIdentifier::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  in_same_file_structure = PRCRM_ReadBoolean(view);
  // The id is stored only when the flag is false; otherwise nothing is read for it.
  if (!in_same_file_structure) {
    file_structure = PRCRM_ReadEmbedded<PRCSchema_CompressedUniqueId>(view, context);
  }
}

void PRCSchema_FileIdentifier::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
