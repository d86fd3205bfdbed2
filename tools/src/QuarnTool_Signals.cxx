#include <QuarnTool_Signals.hxx>

#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>

#include <climits>
#include <unistd.h>

namespace quarn::tool {

namespace {

// A slot is Free, Filling (its path being copied, not yet to be read) or InUse. The handler reads only
// InUse slots; a slot is taken by one compare-exchange, so threads of a batch share the table.
enum SlotState : int { Free = 0, Filling = 1, InUse = 2 };
constexpr int Slots = 256;

struct Slot {
  std::atomic<int> state{Free};
  char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slots' states");

Slot theSlots[Slots];

extern "C" void QuarnTool_OnTerminatingSignal(int signal)
{
  for (Slot& slot : theSlots) {
    if (slot.state.load(std::memory_order_acquire) == InUse) {
      ::unlink(slot.path);
    }
  }
  ::_exit(128 + signal);
}

void InstallHandlers()
{
  for (const int signal : {SIGINT, SIGTERM}) {
    struct sigaction current = {};
    if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
      continue;
    }
    struct sigaction action = {};
    action.sa_handler = QuarnTool_OnTerminatingSignal;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    ::sigaction(signal, &action, nullptr);
  }
}

} // namespace

int QuarnTool_AddTemporaryFile(const char* path)
{
  static std::once_flag installed;
  std::call_once(installed, InstallHandlers);
  const std::size_t length = std::strlen(path);
  if (length >= PATH_MAX) {
    return -1;
  }
  for (int i = 0; i < Slots; ++i) {
    int expected = Free;
    if (theSlots[i].state.compare_exchange_strong(expected, Filling, std::memory_order_acq_rel)) {
      std::memcpy(theSlots[i].path, path, length + 1);
      theSlots[i].state.store(InUse, std::memory_order_release);
      return i;
    }
  }
  return -1;
}

void QuarnTool_RemoveTemporaryFile(int slot)
{
  if (slot >= 0 && slot < Slots) {
    theSlots[slot].state.store(Free, std::memory_order_release);
  }
}

} // namespace quarn::tool
