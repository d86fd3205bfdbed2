#pragma once

#include <PRCRM_BaseLinkResolver.hxx>

namespace quarn::internal {

// Links a texture definition to its picture: number n names entry n - 1 of the globals' pictures,
// 0 names none.
class QUARN_EXPORT PRCRM_GRAPH_TextureDefinitionLinkResolver final : public PRCRM_BaseLinkResolver
{
public:
  using PRCRM_BaseLinkResolver::PRCRM_BaseLinkResolver;
  void Resolve() override;
};

} // namespace quarn::internal
