/*
 * Reads a count and then that many user data subsections, embedded one after another.
 */
#include <PRCSchema_UserDataStream.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_UserDataSubSection.hxx>

namespace quarn::internal {

void PRCSchema_UserDataStream::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  size = PRCRM_ReadCount(view);
  sub_sections.resize(size);
  for (PRCSchema_Handle& sub : sub_sections) {
    // Each subsection skips its own content, which puts the view at the start of the next.
    sub = PRCRM_ReadEmbedded<PRCSchema_UserDataSubSection>(view, context);
  }
}

void PRCSchema_UserDataStream::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
