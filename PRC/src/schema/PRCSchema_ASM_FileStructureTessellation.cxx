/*
 * Reads the tessellation section entry by entry and passes visitors on to the tessellations, not
 * to the content. The type code is read here rather than inside a list helper, so that it can be
 * looked at before the entity is read.
 */
#include <PRCSchema_ASM_FileStructureTessellation.hxx>

#include <Base_Logger.hxx>
#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentPRCBase.hxx>
#include <PRCSchema_TESS_3D_Compressed.hxx>

namespace quarn::internal {

void PRCSchema_ASM_FileStructureTessellation::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  content = PRCRM_ReadEmbedded<PRCSchema_ContentPRCBase>(view, context);
  const std::uint32_t count = PRCRM_ReadCount(view);
  tessellations.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t code = PRCRM_ReadUnsigned(view);
    if (code == PRCSchema_TESS_3D_Compressed::TypeCode && !context.read_compressed_tessellations) {
      context.Log(4, "PRC Parser: unsupported entity TESS_3D_Compressed",
                  Base_LoggerLocationInfo(__FILE__, "PRCSchema_ASM_FileStructureTessellation::Read", __LINE__));
    }
    // Pushed for every code, also after the message above, because items name entries by position:
    // number 3 has to stay tessellations[2].
    tessellations.push_back(PRCRM_ReadEntity(view, code, context));
  }
}

void PRCSchema_ASM_FileStructureTessellation::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptWithChildren(*this, visitor, [&] { PRCBase_AcceptChildren(tessellations, visitor); });
}

} // namespace quarn::internal
