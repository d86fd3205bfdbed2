#pragma once

#include <PRCRM_BaseLinkResolver.hxx>

namespace quarn::internal {

// Links a B-rep model or a curve item to its body: context number c and body number b name entry
// b - 1 of the bodies of entry c - 1 of the geometry section's contexts. Without a geometry section
// (read only when exact geometry is asked for) or B-rep data, nothing is linked.
class PRCRM_RI_BrepModelLinkResolver final : public PRCRM_BaseLinkResolver
{
public:
  using PRCRM_BaseLinkResolver::PRCRM_BaseLinkResolver;
  void Resolve() override;

  std::uint32_t context_number = 0;
  std::uint32_t body_number = 0;
};

} // namespace quarn::internal
