// The static library's binding of the modeling module: its code is linked in, so the table is at hand.

#include <PRCModelG_ExactModule.hxx>

namespace quarn::internal {

const PRCModelG_ExactModuleLoad& PRCModelG_ExactModule()
{
  static const PRCModelG_ExactModuleLoad load{QuarnPRCExact_Module(), {}};
  return load;
}

} // namespace quarn::internal
