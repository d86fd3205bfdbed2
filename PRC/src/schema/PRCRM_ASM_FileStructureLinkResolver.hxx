#pragma once

#include <PRCRM_BaseLinkResolver.hxx>

namespace quarn::internal {

// Links the internal data to its root occurrence: number p names entry p - 1 of the tree's occurrences.
class PRCRM_ASM_FileStructureLinkResolver final : public PRCRM_BaseLinkResolver
{
public:
  using PRCRM_BaseLinkResolver::PRCRM_BaseLinkResolver;
  void Resolve() override;

  std::uint32_t product_occurrence = 0;
};

} // namespace quarn::internal
