#pragma once
// The host's one pool of worker threads, and the task groups through which work is handed to it and
// waited for. Nothing else in the host or its plug-ins starts threads.

#include "Base_Macros.hxx"
#include "Base_Memory.hxx"

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

namespace quarn {

class Base_TaskGroup;

namespace internal {

// One pending task: a callable on the host heap, linked into its group's queue.
struct Base_TaskNode {
  void (*invoke)(Base_TaskNode&) = nullptr;
  void (*destroy)(Base_TaskNode*) noexcept = nullptr;
  Base_TaskNode* next = nullptr;
  std::size_t index = 0; // submission order within the group
};

template <class F> struct Base_TaskNodeOf final : Base_TaskNode {
  explicit Base_TaskNodeOf(F&& f) : fn(std::move(f))
  {
    invoke = [](Base_TaskNode& node) { static_cast<Base_TaskNodeOf&>(node).fn(); };
    destroy = [](Base_TaskNode* node) noexcept { Base_Delete(static_cast<Base_TaskNodeOf*>(node)); };
  }
  F fn;
};

// How many pool workers a tree of nested groups may occupy at once. The outermost group owns it;
// groups made inside its tasks share it, so nesting never multiplies the threads a caller asked for.
struct Base_TaskBudget {
  unsigned workers = 0; // at most this many workers; the thread that waits comes on top
  unsigned busy = 0;
};

} // namespace internal

// Worker threads that run the tasks of the groups made on it. A pool of N threads has at most N - 1
// workers, started when a task first needs them and no more than its groups ask for: the thread that
// waits on a group runs its tasks too, so N is how many run at once. A pool of 1 never starts a
// thread. Every group made on a pool is destroyed before the pool.
class QUARN_EXPORT Base_TaskPool
{
public:
  // Beyond this a thread count is refused (reader parameters) or reduced to it (pools).
  static constexpr unsigned MaxThreads = 256;

  // 0: HardwareThreads(); more than MaxThreads: MaxThreads.
  explicit Base_TaskPool(unsigned threads = 0);
  // Stops and joins the workers; the pool's groups are gone by then, so no task is pending.
  ~Base_TaskPool();
  Base_TaskPool(const Base_TaskPool&) = delete;
  Base_TaskPool& operator=(const Base_TaskPool&) = delete;

  unsigned Threads() const;
  // Grows the pool to `threads` (0: HardwareThreads(); at most MaxThreads); never shrinks it.
  void Reserve(unsigned threads);

  // The process's pool, made on first use with HardwareThreads(); groups sized by a thread count
  // grow it to that count.
  static Base_TaskPool& Default();
  // The cores this process may run on (its affinity), at least 1.
  static unsigned HardwareThreads();
  // What a requested thread count comes to: 0 is HardwareThreads(), and at most MaxThreads.
  static unsigned Resolve(unsigned requested);

private:
  friend class Base_TaskGroup;

  void WorkerLoop();
  // The rest is called under myMutex.
  // The first queued group whose budget has a worker to spare, or null.
  Base_TaskGroup* NextReady() const;
  // Starts workers up to what the live groups ask for, within the pool's size. A thread that cannot
  // be had is done without: waiting threads run their groups' tasks themselves.
  void StartWorkers();
  void WakeOne();

  mutable std::mutex myMutex;
  std::condition_variable myWake;
  Base_Vector<std::thread> myWorkers;
  unsigned myThreads;
  unsigned myIdle = 0;      // workers asleep on myWake
  unsigned myWakeUps = 0;   // of them, those woken and not yet up
  unsigned myRequested = 0; // workers the budgets of the live outermost groups allow, added up
  bool myStopping = false;
  // Groups with queued tasks, oldest first: workers serve them in that order.
  Base_TaskGroup* myReadyHead = nullptr;
  Base_TaskGroup* myReadyTail = nullptr;
};

// Tasks handed to a pool and waited for together. Wait() runs the group's queued tasks on the
// calling thread while workers run others, so a task may make a group of its own and wait on it
// without tying up a thread.
//
// Failures: the first task in submission order that throws decides what Wait() rethrows. Tasks
// submitted after it may be skipped; those submitted before it always run. The exception is thus
// the one a plain loop over the tasks would throw, whatever the thread count and the timing.
//
// A group of one thread runs each task inside Run(), on the calling thread and in order; no pool is
// touched and no thread started. A group of more than one made inside a task of the same pool shares
// the thread budget of the group that runs that task, whatever count it names: nesting never
// multiplies the threads.
class QUARN_EXPORT Base_TaskGroup
{
public:
  // On the process's pool: at most `threads` at once, the waiting thread included (0: every core).
  // The pool grows to that count when it is smaller.
  explicit Base_TaskGroup(unsigned threads);
  // On `pool`: at most `threads` at once (0, or more than the pool has: the pool's count).
  explicit Base_TaskGroup(Base_TaskPool& pool, unsigned threads = 0);

  // Cancel(). Call Wait() first: a group that reaches its destructor with work left is being unwound.
  ~Base_TaskGroup();
  Base_TaskGroup(const Base_TaskGroup&) = delete;
  Base_TaskGroup& operator=(const Base_TaskGroup&) = delete;

  // How many of the group's tasks may run at once, the waiting thread included.
  unsigned Threads() const noexcept { return myPool ? myBudget->workers + 1 : 1; }

  // Queues `task` (a callable taking no argument) or, in a group of one thread, runs it now. Called by
  // the thread that made the group or by the group's own tasks.
  template <class F> void Run(F&& task)
  {
    using Fn = std::decay_t<F>;
    if (!myPool) {
      RunHere(task);
      return;
    }
    Submit(Base_New<internal::Base_TaskNodeOf<Fn>>(Fn(std::forward<F>(task))));
  }

  // Returns once every task run so far has finished; rethrows the first failure (see above) and
  // leaves the group empty and usable again. Never called from one of the group's own tasks.
  void Wait();
  // Destroys the tasks that have not started, unrun, waits for those that have, and drops their
  // failures; the group is usable again.
  void Cancel() noexcept;

private:
  friend class Base_TaskPool;

  template <class F> void RunHere(F& task)
  {
    if (myFailure) {
      return; // a task submitted earlier failed: later ones are skipped
    }
    try {
      std::invoke(task);
    } catch (...) {
      myFailure = std::current_exception();
    }
  }

  void Init(Base_TaskPool& pool, unsigned threads);
  void Submit(internal::Base_TaskNode* node);
  // Under the pool's mutex: takes the oldest queued task (there is one).
  internal::Base_TaskNode* Pop();
  // Runs a taken task outside the lock, then records its end; the lock is held on entry and on return.
  void Execute(internal::Base_TaskNode* node, bool skip, std::unique_lock<std::mutex>& lock);
  void Unlink();

  Base_TaskPool* myPool = nullptr; // null: one thread, tasks run inside Run()
  internal::Base_TaskBudget* myBudget = &myOwnBudget;
  internal::Base_TaskBudget myOwnBudget;
  // The rest is guarded by the pool's mutex (by the owner alone in a group of one thread).
  internal::Base_TaskNode* myHead = nullptr;
  internal::Base_TaskNode* myTail = nullptr;
  std::size_t myRunning = 0;
  std::size_t myNextIndex = 0;
  std::size_t myFailedIndex = 0;
  std::exception_ptr myFailure;
  bool myWaiting = false;
  std::condition_variable myDone;
  Base_TaskGroup* myReadyNext = nullptr;
  Base_TaskGroup* myReadyPrev = nullptr;
  bool myQueued = false;
};

// Calls body(i) once for every i in [0, count) on up to `threads` threads (0: every core),
// `grain` indices to a task in increasing order (0: about eight tasks per thread), and returns when
// all have run. A body that throws ends the loop as a plain loop would: the exception of the lowest
// index that throws is rethrown, every lower index has run, and higher ones may not have.
template <class Body>
void Base_ParallelFor(Base_TaskGroup& group, std::size_t count, Body&& body, std::size_t grain = 0)
{
  if (count == 0) {
    group.Wait();
    return;
  }
  const std::size_t threads = group.Threads();
  if (grain == 0) {
    grain = count / (threads * 8);
    grain = grain == 0 ? 1 : grain;
  }
  if (threads == 1 || grain >= count) {
    for (std::size_t i = 0; i < count; ++i) {
      body(i);
    }
    group.Wait();
    return;
  }
  try {
    for (std::size_t begin = 0; begin < count; begin += grain) {
      const std::size_t end = count - begin > grain ? begin + grain : count;
      group.Run([&body, begin, end] {
        for (std::size_t i = begin; i < end; ++i) {
          body(i);
        }
      });
    }
  } catch (...) {
    group.Cancel(); // no task may outlive `body`
    throw;
  }
  group.Wait();
}

template <class Body> void Base_ParallelFor(unsigned threads, std::size_t count, Body&& body, std::size_t grain = 0)
{
  Base_TaskGroup group(threads);
  Base_ParallelFor(group, count, std::forward<Body>(body), grain);
}

// results[i] = make(i) for every i in [0, count), in index order whatever the order in which the
// tasks finish. The result type is default-constructible and move-assignable, and not bool (whose
// vector packs elements that separate threads would then write together).
template <class Make>
auto Base_ParallelMap(unsigned threads, std::size_t count, Make&& make, std::size_t grain = 0)
    -> Base_Vector<std::decay_t<std::invoke_result_t<Make&, std::size_t>>>
{
  using T = std::decay_t<std::invoke_result_t<Make&, std::size_t>>;
  static_assert(!std::is_same_v<T, bool>, "a vector of bool packs its elements: return a char");
  Base_Vector<T> results(count);
  Base_ParallelFor(
      threads, count, [&results, &make](std::size_t i) { results[i] = make(i); }, grain);
  return results;
}

} // namespace quarn
