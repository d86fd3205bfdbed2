#include <PRCSchema_ASM_FileStructureGlobals.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_CompressedUniqueId.hxx>
#include <PRCSchema_ContentPRCBase.hxx>
#include <PRCSchema_MarkupSerializationHelper.hxx>
#include <PRCSchema_RGBColor.hxx>

namespace quarn::internal {

void PRCSchema_ASM_FileStructureGlobals::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  content = PRCRM_ReadEmbedded<PRCSchema_ContentPRCBase>(view, context);
  PRCRM_ReadEmbeddedArray<PRCSchema_CompressedUniqueId>(view, context, referenced_file_structures);
  tessellation_chord_height_ratio = PRCRM_ReadDouble(view);
  tessellation_angle_degree = PRCRM_ReadDouble(view);
  fonts = PRCRM_ReadEmbedded<PRCSchema_MarkupSerializationHelper>(view, context);
  // A colour is three Doubles of 2 bits at least: a count the bits cannot hold allocates nothing.
  PRCRM_ReadEmbeddedArray<PRCSchema_RGBColor>(view, context, colors, 3 * 2);
  PRCRM_ReadTypedArray(view, context, pictures);
  PRCRM_ReadTypedArray(view, context, texture_definitions);
  PRCRM_ReadTypedArray(view, context, materials);
  PRCRM_ReadTypedArray(view, context, line_patterns);
  PRCRM_ReadTypedArray(view, context, styles);
  PRCRM_ReadTypedArray(view, context, fill_patterns);
  // Stored files carry the coordinate systems before the user data.
  PRCRM_ReadTypedArray(view, context, reference_coordinate_systems);
}

void PRCSchema_ASM_FileStructureGlobals::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
