#pragma once

#include <Base_Memory.hxx>
#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// A node of the product structure: shows at most one part definition, holds son occurrences and a
// placement. `part` and `sons` are set by link resolution, after the whole file is read.
class PRCSchema_ASM_ProductOccurrence : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 310;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void ReleaseLinks() override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  // The name of the content of `base`; empty when there is none.
  const Base_String& Name() const;

  PRCSchema_Handle base; // PRCSchema_ROOT_PRCBaseWithGraphics
  PRCSchema_Handle part; // PRCSchema_ASM_PartDefinition; null for a pure assembly
  // One entry per son number read; an entry whose number names no occurrence stays null.
  PRCSchema_HandleList sons;
  // Occurrences this one takes what it lacks from (set by link resolution, possibly in another file
  // structure): its part, sons and location from the prototype chain; its part and sons, never its
  // location, from the external data.
  PRCSchema_Handle prototype;
  PRCSchema_Handle external_data;
  std::uint8_t product_behaviour = 0;
  bool unit_from_cad_file = false;
  double unit = 0; // mm per unit of the CAD file it came from; kept on its instance, it scales nothing
  std::uint8_t product_information_flags = 0;
  std::int32_t product_load_status = 0;
  bool has_location = false;
  PRCSchema_Handle location; // typed; a Cartesian or general transformation in files
  PRCSchema_HandleList references;
  PRCSchema_Handle markups; // PRCSchema_MarkupData
  PRCSchema_HandleList views;
  bool has_entity_filter = false;
  PRCSchema_Handle entity_filter; // typed; null unless has_entity_filter
  PRCSchema_HandleList display_filters;
  PRCSchema_HandleList scene_display_parameters;
};

} // namespace quarn::internal
