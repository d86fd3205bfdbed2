#pragma once

#include <Base_Memory.hxx>
#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// The model file: unit and root occurrences of the whole file.
class PRCSchema_ASM_ModelFile : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 301;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void ReleaseLinks() override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
  bool unit_from_cad_file = false;
  double unit = 0;
  PRCSchema_HandleList root_product_occurrences;
  Base_Vector<std::uint32_t> file_structure_numbers;
  // One entry per root reference, set by link resolution: the occurrence it names, or null.
  PRCSchema_HandleList roots;
};

} // namespace quarn::internal
