#pragma once

#include <PRCRM_BaseLinkResolver.hxx>

namespace quarn::internal {

// Links a base with graphics to its style: line-style number s names entry s - 1 of the globals' styles.
class PRCRM_ROOT_PRCBaseWithGraphicsLinkResolver final : public PRCRM_BaseLinkResolver
{
public:
  using PRCRM_BaseLinkResolver::PRCRM_BaseLinkResolver;
  void Resolve() override;

  std::uint32_t line_style = 0;
};

} // namespace quarn::internal
