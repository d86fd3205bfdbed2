#pragma once

#include <PRCRM_BaseLinkResolver.hxx>

namespace quarn::internal {

// Links a style to its material (number n names entry n - 1 of the globals' materials) or to its
// colour (colour-component number n names colour (n - 1) / 3), as its is_material says; 0 names none.
class PRCRM_GRAPH_StyleLinkResolver final : public PRCRM_BaseLinkResolver
{
public:
  using PRCRM_BaseLinkResolver::PRCRM_BaseLinkResolver;
  void Resolve() override;

  std::uint32_t color_or_material = 0;
};

} // namespace quarn::internal
