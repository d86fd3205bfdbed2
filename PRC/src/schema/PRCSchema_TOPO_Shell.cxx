/*
 * Reads a shell as its base, a closed flag and its faces, and carries visitors from the shell to
 * those faces.
 */
#include <PRCSchema_TOPO_Shell.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_BaseTopology.hxx>
#include <PRCSchema_PtrTopology.hxx>

namespace quarn::internal {

void PRCSchema_TOPO_Shell::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  base = PRCRM_ReadEmbedded<PRCSchema_BaseTopology>(view, context);
  // The flag is taken from the stream as it is; it is not worked out from the faces.
  shell_is_closed = PRCRM_ReadBoolean(view);
  PRCRM_ReadEmbeddedArray<PRCSchema_PtrTopology>(view, context, faces);
}

void PRCSchema_TOPO_Shell::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptWithChildren(*this, visitor, [&] { PRCBase_AcceptChildren(faces, visitor); });
}

} // namespace quarn::internal
