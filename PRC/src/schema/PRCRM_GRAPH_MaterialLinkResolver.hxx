#pragma once

#include <PRCRM_BaseLinkResolver.hxx>

namespace quarn::internal {

// Links a material to its four colours: colour-component number c names colour (c - 1) / 3 of the
// globals, in unsigned arithmetic, so 0 names none.
class PRCRM_GRAPH_MaterialLinkResolver final : public PRCRM_BaseLinkResolver
{
public:
  using PRCRM_BaseLinkResolver::PRCRM_BaseLinkResolver;
  void Resolve() override;

  std::uint32_t ambient = 0;
  std::uint32_t diffuse = 0;
  std::uint32_t emissive = 0;
  std::uint32_t specular = 0;
};

} // namespace quarn::internal
