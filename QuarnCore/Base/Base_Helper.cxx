/*
 * Builds the logger and then the analytics collector once, and publishes a flag that says so.
 */
#include <Base_Helper.hxx>

#include <Base_AnalyticsCollector.hxx>
#include <Base_Logger.hxx>

#include <atomic>
#include <mutex>

namespace quarn {

namespace {
std::once_flag initOnce;
std::atomic<bool> initialized{false};
} // namespace

void Base_Helper::InitStatic()
{
  std::call_once(initOnce, [] {
    Base_Logger::GlobalInstance();
    Base_AnalyticsCollector::GlobalInstance();
    // Stored last, with release, so a thread that loads true also sees both built.
    initialized.store(true, std::memory_order_release);
  });
}

bool Base_Helper::IsStaticInitialized() noexcept
{
  return initialized.load(std::memory_order_acquire);
}

} // namespace quarn
