/*
 * Declares a camera as three vector handles and plain numbers, which are zero until Read fills
 * them.
 */
#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A viewpoint: position, target, up vector and projection.
class PRCSchema_GRAPH_Camera : public PRCSchema_GRAPH
{
public:
  static constexpr std::uint32_t TypeCode = 742;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  // A ContentPRCRefBase, created by Read.
  PRCSchema_Handle content;
  bool orthographic = false;
  PRCSchema_Handle position; // Vector3D each
  PRCSchema_Handle look_at;
  PRCSchema_Handle up;
  // Kept as read, without conversion or range check, like the doubles after it.
  double x_field_of_view = 0;
  double y_field_of_view = 0;
  double aspect_ratio = 0;
  double z_near = 0;
  double z_far = 0;
  double zoom_factor = 0;
};

} // namespace quarn::internal
