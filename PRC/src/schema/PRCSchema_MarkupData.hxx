#pragma once

#include <PRCSchema_AbstractBases.hxx>

#include <cstdint>

namespace quarn::internal {

// The markup block of a part definition: its linked items, leaders, markups and annotations.
class PRCSchema_MarkupData : public PRCSchema_BaseEntity
{
public:
  static constexpr std::uint32_t TypeCode = 2046;

  void Accept(PRCBase_EntityVisitor& visitor) const override;
  void Read(PRCRM_BitView& view, PRCRM_ParserContext& context);

  PRCSchema_HandleList linked_items;
  PRCSchema_HandleList leaders;
  PRCSchema_HandleList markups;
  PRCSchema_HandleList annotation_entities;
};

} // namespace quarn::internal
