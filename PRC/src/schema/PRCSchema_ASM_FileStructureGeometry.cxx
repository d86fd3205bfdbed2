/*
 * Reads the geometry section in stored order, with the topological contexts between the content
 * and the user data. A visitor is led on into the contexts only; content and user data are kept
 * but not walked.
 */
#include <PRCSchema_ASM_FileStructureGeometry.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentPRCBase.hxx>
#include <PRCSchema_UserData.hxx>

namespace quarn::internal {

void PRCSchema_ASM_FileStructureGeometry::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  content = PRCRM_ReadEmbedded<PRCSchema_ContentPRCBase>(view, context);
  PRCRM_ReadTypedArray(view, context, contexts);
  user_data = PRCRM_ReadEmbedded<PRCSchema_UserData>(view, context);
}

void PRCSchema_ASM_FileStructureGeometry::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptWithChildren(*this, visitor, [&] { PRCBase_AcceptChildren(contexts, visitor); });
}

} // namespace quarn::internal
