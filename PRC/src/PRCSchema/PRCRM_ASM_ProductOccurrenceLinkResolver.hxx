#pragma once

#include <Base_Memory.hxx>
#include <PRCRM_BaseLinkResolver.hxx>

namespace quarn::internal {

// Links an occurrence to its part and sons in its file structure's tree: part number p names entry
// p - 1 of the part definitions (0: none); son number s names entry s of the occurrences (no offset).
class QUARN_EXPORT PRCRM_ASM_ProductOccurrenceLinkResolver final : public PRCRM_BaseLinkResolver
{
public:
  using PRCRM_BaseLinkResolver::PRCRM_BaseLinkResolver;
  void Resolve() override;

  std::uint32_t part_number = 0;
  // Stored as read and compared as signed: a number of 2^31 or more names nothing.
  Base_Vector<std::int32_t> son_numbers;
};

} // namespace quarn::internal
