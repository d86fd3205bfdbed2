#pragma once

#include <PRCRM_BaseLinkResolver.hxx>

namespace quarn::internal {

// Links a compressed tessellation to the style of its first triangle: number s names entry s - 1 of
// the globals' styles (0 or out of range: none).
class PRCRM_TESS_3D_CompressedLinkResolver final : public PRCRM_BaseLinkResolver
{
public:
  using PRCRM_BaseLinkResolver::PRCRM_BaseLinkResolver;
  void Resolve() override;

  std::uint32_t style_number = 0;
};

} // namespace quarn::internal
