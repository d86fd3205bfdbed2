#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// The geometry section (read by the parser only when exact geometry is asked for): topological contexts.

class PRCSchema_ASM_FileStructureGeometry : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 306;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
  PRCSchema_HandleList contexts;
  PRCSchema_Handle user_data;
};

} // namespace quarn::internal
