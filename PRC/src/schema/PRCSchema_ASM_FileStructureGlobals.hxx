#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// The globals section: the shared graphics tables of a file structure.

class PRCSchema_ASM_FileStructureGlobals : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 303;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
  PRCSchema_HandleList referenced_file_structures;
  double tessellation_chord_height_ratio = 0;
  double tessellation_angle_degree = 0;
  PRCSchema_Handle fonts;
  PRCSchema_HandleList colors;
  PRCSchema_HandleList pictures;
  PRCSchema_HandleList texture_definitions;
  PRCSchema_HandleList materials;
  PRCSchema_HandleList line_patterns;
  PRCSchema_HandleList styles;
  PRCSchema_HandleList fill_patterns;
  // The file structure's reference coordinate systems, which representation items name by a
  // 1-based index.
  PRCSchema_HandleList reference_coordinate_systems;
};

} // namespace quarn::internal
