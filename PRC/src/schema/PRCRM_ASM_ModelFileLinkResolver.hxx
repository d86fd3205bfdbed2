#pragma once

#include <PRCRM_BaseLinkResolver.hxx>

namespace quarn::internal {

// Links the model file's root references to occurrences: a reference names the file structure whose
// header identifier matches its own and, by a 1-based number, an entry of that tree's occurrences.
class PRCRM_ASM_ModelFileLinkResolver final : public PRCRM_BaseLinkResolver
{
public:
  using PRCRM_BaseLinkResolver::PRCRM_BaseLinkResolver;
  void Resolve() override;
};

} // namespace quarn::internal
