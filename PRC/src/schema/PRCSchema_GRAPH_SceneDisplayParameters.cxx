/*
 * Reads a scene's display settings, whose layout varies: flags decide whether a camera and a
 * rotation centre are stored, and the authoring version decides whether a last flag is.
 */
#include <PRCSchema_GRAPH_SceneDisplayParameters.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>
#include <PRCSchema_Vector3D.hxx>

namespace quarn::internal {

void PRCSchema_GRAPH_SceneDisplayParameters::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  content = PRCRM_ReadEmbedded<PRCSchema_ContentPRCRefBase>(view, context);
  is_active = PRCRM_ReadBoolean(view);
  PRCRM_ReadTypedArray(view, context, lights);
  has_camera = PRCRM_ReadBoolean(view);
  if (has_camera) {
    camera = PRCRM_ReadTyped(view, context);
  }
  has_rotation_center = PRCRM_ReadBoolean(view);
  if (has_rotation_center) {
    rotation_center = PRCRM_ReadEmbedded<PRCSchema_Vector3D>(view, context);
  }
  PRCRM_ReadTypedArray(view, context, clipping_planes);
  background_style_number = PRCRM_ReadUnsigned(view);
  default_style_number = PRCRM_ReadUnsigned(view);
  // An entry is two unsigned numbers, so the least size given to the count reader is 2 bits, one
  // for each.
  const std::uint32_t count = PRCRM_ReadCount(view, 2);
  default_styles_per_type.resize(count);
  for (StylePerType& entry : default_styles_per_type) {
    entry.entity_type = PRCRM_ReadUnsigned(view);
    entry.style_number = PRCRM_ReadUnsigned(view);
  }
  // Version 8136 ends after the styles and 8137 reads one more boolean; reading it in an older
  // file would consume a bit of whatever follows.
  if (context.authoring_version >= LastFlagVersion) {
    last_flag = PRCRM_ReadBoolean(view);
  }
}

void PRCSchema_GRAPH_SceneDisplayParameters::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
