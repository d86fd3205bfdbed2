#pragma once

#include <PRCRM_BaseLinkResolver.hxx>

namespace quarn::internal {

// Links an item's content block to its tessellation: number t names entry t - 1 of the
// tessellation section's tessellations.
class PRCRM_RepresentationItemContentLinkResolver final : public PRCRM_BaseLinkResolver
{
public:
  using PRCRM_BaseLinkResolver::PRCRM_BaseLinkResolver;
  void Resolve() override;

  std::uint32_t tessellation = 0;
};

} // namespace quarn::internal
