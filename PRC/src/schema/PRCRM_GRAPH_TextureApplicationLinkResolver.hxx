#pragma once

#include <PRCRM_BaseLinkResolver.hxx>

namespace quarn::internal {

// Links a texture application to its material and its texture definition (1-based numbers into the
// globals' materials and texture definitions, 0 for none); the two lookups are independent.
class PRCRM_GRAPH_TextureApplicationLinkResolver final : public PRCRM_BaseLinkResolver
{
public:
  using PRCRM_BaseLinkResolver::PRCRM_BaseLinkResolver;
  void Resolve() override;

  std::uint32_t material = 0;
  std::uint32_t texture = 0;
};

} // namespace quarn::internal
