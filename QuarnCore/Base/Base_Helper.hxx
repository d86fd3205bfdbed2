#pragma once
// One-time set-up of the host's static services.

#include <Base_Macros.hxx>

namespace quarn {

class QUARN_EXPORT Base_Helper
{
public:
  // Builds the global logger and analytics collector, so that they exist before, and are destroyed
  // after, every reader made after the call. Idempotent; safe to call from several threads at once.
  static void InitStatic();
  static bool IsStaticInitialized() noexcept;
};

} // namespace quarn
