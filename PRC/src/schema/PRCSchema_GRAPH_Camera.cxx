/*
 * Reads a camera: content base, projection flag, three embedded vectors, then six doubles.
 */
#include <PRCSchema_GRAPH_Camera.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>
#include <PRCSchema_Vector3D.hxx>

namespace quarn::internal {

void PRCSchema_GRAPH_Camera::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  content = PRCRM_ReadEmbedded<PRCSchema_ContentPRCRefBase>(view, context);
  // The flag doesn't change the layout: both fields of view are read for an orthographic camera
  // too.
  orthographic = PRCRM_ReadBoolean(view);
  // The three vectors have the same type, so swapping two of these lines would still parse but
  // give a wrong view.
  position = PRCRM_ReadEmbedded<PRCSchema_Vector3D>(view, context);
  look_at = PRCRM_ReadEmbedded<PRCSchema_Vector3D>(view, context);
  up = PRCRM_ReadEmbedded<PRCSchema_Vector3D>(view, context);
  x_field_of_view = PRCRM_ReadDouble(view);
  y_field_of_view = PRCRM_ReadDouble(view);
  aspect_ratio = PRCRM_ReadDouble(view);
  z_near = PRCRM_ReadDouble(view);
  z_far = PRCRM_ReadDouble(view);
  zoom_factor = PRCRM_ReadDouble(view);
}

void PRCSchema_GRAPH_Camera::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
