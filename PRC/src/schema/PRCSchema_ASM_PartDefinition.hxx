#pragma once

#include <Base_Memory.hxx>
#include <PRCSchema_AbstractBases.hxx>

namespace quarn::internal {

// The representation items of one part, with its bounding box, markups and views.
class PRCSchema_ASM_PartDefinition : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 311;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  // The name of the content of `base`; empty when there is none.
  const Base_String& Name() const;

  PRCSchema_Handle base;         // PRCSchema_ROOT_PRCBaseWithGraphics
  PRCSchema_Handle bounding_box; // PRCSchema_BBox
  PRCSchema_HandleList representation_items;
  PRCSchema_Handle markups; // PRCSchema_MarkupData
  PRCSchema_HandleList views;
};

} // namespace quarn::internal
