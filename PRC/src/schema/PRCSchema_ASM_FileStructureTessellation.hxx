#pragma once

#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// The tessellation section; representation items name its tessellations by a 1-based number.

class PRCSchema_ASM_FileStructureTessellation : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 305;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_Handle content;
  PRCSchema_HandleList tessellations;
};

} // namespace quarn::internal
