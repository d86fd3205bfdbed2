#pragma once

#include <PRCSchema_AbstractBases.hxx>

#include <cstdint>

namespace quarn::internal {

// A view: a plane, display parameters and the annotations it shows, with its filters from 8016 on.
class PRCSchema_MKP_View : public PRCSchema_MKP
{
public:
  static constexpr std::uint32_t TypeCode = 501;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle base;
  PRCSchema_HandleList annotations;
  PRCSchema_Handle plane;
  bool has_scene_display_parameters = false;
  PRCSchema_Handle scene_display_parameters;
  bool view_flag_1 = false; // from authoring version 7309 on
  bool view_flag_2 = false; // this and the fields below from 8016 on
  bool view_flag_3 = false;
  PRCSchema_HandleList linked_references;
  PRCSchema_HandleList filters;
};

} // namespace quarn::internal
