#pragma once

#include <PRCRM_BaseLinkResolver.hxx>

namespace quarn::internal {

// Gives a picture the bytes of its uncompressed file: number n names file n - 1 of its file
// structure's header, 0 names none.
class QUARN_EXPORT PRCRM_GRAPH_PictureLinkResolver final : public PRCRM_BaseLinkResolver
{
public:
  using PRCRM_BaseLinkResolver::PRCRM_BaseLinkResolver;
  void Resolve() override;
};

} // namespace quarn::internal
