#pragma once

#include <Base_Memory.hxx>
#include <PRCRM_BaseLinkResolver.hxx>

namespace quarn::internal {

// Links an occurrence to its part and sons in its file structure's tree: part number p names entry
// p - 1 of the part definitions (0: none); son number s names entry s of the occurrences (no offset).
class PRCRM_ASM_ProductOccurrenceLinkResolver final : public PRCRM_BaseLinkResolver
{
public:
  using PRCRM_BaseLinkResolver::PRCRM_BaseLinkResolver;
  void Resolve() override;

  std::uint32_t part_number = 0;
  // Stored as read and compared as signed: a number of 2^31 or more names nothing.
  Base_Vector<std::int32_t> son_numbers;
  // 1-based numbers (0: none) into the occurrences of the file structure that the file identifier
  // names; a null identifier, or one that says "same file structure", names the occurrence's own.
  std::uint32_t prototype_number = 0;
  PRCSchema_Handle prototype_file; // PRCSchema_FileIdentifier
  std::uint32_t external_data_number = 0;
  PRCSchema_Handle external_data_file;

private:
  PRCSchema_Handle Occurrence(std::uint32_t number, const PRCSchema_Handle& file) const;
};

} // namespace quarn::internal
