#pragma once

#include <PRCRM_BaseLinkResolver.hxx>

#include <Base_Memory.hxx>

namespace quarn::internal {

// Links a tessellation face to its line styles: one slot per number read, number s naming entry
// s - 1 of the globals' styles (0 or out of range: the slot stays null).
class PRCRM_TESS_FaceLinkResolver final : public PRCRM_BaseLinkResolver
{
public:
  using PRCRM_BaseLinkResolver::PRCRM_BaseLinkResolver;
  void Resolve() override;

  Base_Vector<std::uint32_t> line_styles;
};

} // namespace quarn::internal
