/*
 * Reads the header of one user data subsection and steps over its content, keeping only the
 * length.
 */
#include <PRCSchema_UserDataSubSection.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_CompressedUniqueId.hxx>

namespace quarn::internal {

void PRCSchema_UserDataSubSection::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  in_same_file_structure = PRCRM_ReadBoolean(view);
  // An identifier is stored only when the subsection refers to another file structure; otherwise
  // the length follows the flag directly.
  if (!in_same_file_structure) {
    file_structure = PRCRM_ReadEmbedded<PRCSchema_CompressedUniqueId>(view, context);
  }
  size_in_bits = PRCRM_ReadUnsigned(view);
  view.SkipBits(size_in_bits);
}

void PRCSchema_UserDataSubSection::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
