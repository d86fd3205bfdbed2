/*
 * Reads a triangle tessellation from the bit stream in field order and leads visitors through it
 * to its face descriptors.
 */
#include <PRCSchema_TESS_3D.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentBaseTessData.hxx>

namespace quarn::internal {

void PRCSchema_TESS_3D::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  content = PRCRM_ReadEmbedded<PRCSchema_ContentBaseTessData>(view, context);
  has_faces = PRCRM_ReadBoolean(view);
  has_loops = PRCRM_ReadBoolean(view);
  must_recalculate_normals = PRCRM_ReadBoolean(view);
  // The flags and the angle are in the stream only when the boolean is set; reading them
  // regardless would shift everything after them. Otherwise both keep their initial 0.
  if (must_recalculate_normals) {
    normals_recalculation_flags = PRCRM_ReadCharacter(view);
    crease_angle = PRCRM_ReadDouble(view);
  }
  PRCRM_ReadValueArray(view, normal_coordinates);
  PRCRM_ReadValueArray(view, wire_indexes);
  PRCRM_ReadValueArray(view, triangulated_indexes);
  PRCRM_ReadTypedArray(view, context, face_tessellations);
  PRCRM_ReadValueArray(view, texture_coordinates);
}

void PRCSchema_TESS_3D::Accept(PRCBase_EntityVisitor& visitor) const
{
  // Only the faces are handed on as children; `content` is not.
  PRCBase_AcceptWithChildren(*this, visitor, [&] { PRCBase_AcceptChildren(face_tessellations, visitor); });
}

} // namespace quarn::internal
