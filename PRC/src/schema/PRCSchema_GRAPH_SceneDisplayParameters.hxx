#pragma once

#include <Base_Memory.hxx>
#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// Lights, camera, clipping planes and default styles of a scene.
class PRCSchema_GRAPH_SceneDisplayParameters : public PRCSchema_GRAPH
{
public:
  static constexpr std::uint32_t TypeCode = 741;
  // Files from this authoring version on end with last_flag.
  static constexpr std::uint32_t LastFlagVersion = 8137;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  // A default style for one entity type.
  struct StylePerType {
    std::uint32_t entity_type = 0;
    std::uint32_t style_number = 0; // kept as read
  };

  PRCSchema_Handle content;
  bool is_active = false;
  PRCSchema_HandleList lights;
  bool has_camera = false;
  PRCSchema_Handle camera;
  bool has_rotation_center = false;
  PRCSchema_Handle rotation_center; // a Vector3D
  PRCSchema_HandleList clipping_planes;
  std::uint32_t background_style_number = 0; // kept as read
  std::uint32_t default_style_number = 0;    // kept as read
  Base_Vector<StylePerType> default_styles_per_type;
  bool last_flag = false; // stored from authoring version 8137 on
};

} // namespace quarn::internal
