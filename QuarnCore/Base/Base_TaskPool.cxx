/*
 * Runs queued tasks on shared worker threads and on the threads that wait for them. Submit appends
 * a node to its group's queue and links the group into the pool's ready list; WorkerLoop and Wait
 * both take nodes with Pop and run them through Execute, which lets go of the lock while the
 * callable runs. The pool's one mutex guards the queues, the ready list, the counters and the
 * budgets. The thread-local currentTask lets a group made inside a task find the budget it must
 * share.
 */
#include <Base_TaskPool.hxx>

#include <algorithm>

#if defined(__linux__)
#include <sched.h>
#endif

namespace quarn {

namespace {

// The pool and budget of the task this thread is running, if any: a group made inside the task
// shares that budget.
struct RunningTask {
  Base_TaskPool* pool = nullptr;
  internal::Base_TaskBudget* budget = nullptr;
};
thread_local RunningTask currentTask;

// Restores the outer task instead of clearing it: a task that waits on a nested group runs other
// tasks on the same thread, and must find its own budget again afterwards.
class RunningTaskScope
{
public:
  RunningTaskScope(Base_TaskPool* pool, internal::Base_TaskBudget* budget) noexcept : myOuter(currentTask)
  {
    currentTask = {pool, budget};
  }
  ~RunningTaskScope() { currentTask = myOuter; }
  RunningTaskScope(const RunningTaskScope&) = delete;
  RunningTaskScope& operator=(const RunningTaskScope&) = delete;

private:
  RunningTask myOuter;
};

unsigned CountHardwareThreads() noexcept
{
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) {
      return static_cast<unsigned>(count);
    }
  }
#endif
  const unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? count : 1;
}

} // namespace

Base_TaskPool::Base_TaskPool(unsigned threads) : myThreads(Resolve(threads)) {}

Base_TaskPool::~Base_TaskPool()
{
  {
    // Set under the mutex, so that a worker that has just found nothing to do cannot miss the flag
    // between its check and its sleep.
    const std::lock_guard<std::mutex> lock(myMutex);
    myStopping = true;
  }
  myWake.notify_all();
  for (std::thread& worker : myWorkers) {
    worker.join();
  }
}

unsigned Base_TaskPool::Threads() const
{
  const std::lock_guard<std::mutex> lock(myMutex);
  return myThreads;
}

void Base_TaskPool::Reserve(unsigned threads)
{
  const unsigned wanted = Resolve(threads);
  const std::lock_guard<std::mutex> lock(myMutex);
  // Starts no thread; the larger limit takes effect when a later Submit calls StartWorkers.
  myThreads = std::max(myThreads, wanted);
}

Base_TaskPool& Base_TaskPool::Default()
{
  static Base_TaskPool pool;
  return pool;
}

unsigned Base_TaskPool::HardwareThreads()
{
  static const unsigned count = CountHardwareThreads();
  return count;
}

unsigned Base_TaskPool::Resolve(unsigned requested)
{
  return std::min(requested == 0 ? HardwareThreads() : requested, MaxThreads);
}

Base_TaskGroup* Base_TaskPool::NextReady() const
{
  for (Base_TaskGroup* group = myReadyHead; group; group = group->myReadyNext) {
    // A group whose budget is full is passed over, not waited for, so a younger group behind it
    // can still be served.
    if (group->myBudget->busy < group->myBudget->workers) {
      return group;
    }
  }
  return nullptr;
}

void Base_TaskPool::StartWorkers()
{
  // In a pool of 8 with one live group of 3 threads this is min(7, 2) = 2 workers. Resolve never
  // gives less than 1, so the subtraction cannot wrap.
  const std::size_t wanted = std::min<std::size_t>(myThreads - 1, myRequested);
  while (myWorkers.size() < wanted) {
    try {
      myWorkers.emplace_back([this] { WorkerLoop(); });
    } catch (...) {
      return;
    }
  }
}

void Base_TaskPool::WakeOne()
{
  // Tasks queued in a row wake one sleeper each, not the same one again before it has woken.
  if (myIdle > myWakeUps) {
    ++myWakeUps;
    myWake.notify_one();
  }
}

void Base_TaskPool::WorkerLoop()
{
  std::unique_lock<std::mutex> lock(myMutex);
  while (!myStopping) {
    Base_TaskGroup* const group = NextReady();
    if (!group) {
      ++myIdle;
      myWake.wait(lock, [this] { return myWakeUps > 0 || myStopping; });
      --myIdle;
      // Each wake-up is consumed by one worker, which keeps myWakeUps in step with the sleepers
      // that WakeOne still counts as available.
      if (myWakeUps > 0) {
        --myWakeUps;
      }
      continue;
    }
    // The budget outlives this task: it belongs to this group or to a group whose task is waiting
    // on this one.
    internal::Base_TaskBudget* const budget = group->myBudget;
    internal::Base_TaskNode* const node = group->Pop();
    const bool skip = group->myFailure && node->index > group->myFailedIndex;
    ++budget->busy;
    group->Execute(node, skip, lock); // the group may be gone once the lock is let go below
    // Compares the count before the decrement: with 2 workers allowed, going from 2 to 1 wakes a
    // sleeper, going from 1 to 0 does not. Execute has returned with the lock held, so the group's
    // owner cannot yet have destroyed the budget.
    if (budget->busy-- == budget->workers) {
      WakeOne(); // the budget was full: a sleeping worker may now take its tasks
    }
  }
}

Base_TaskGroup::Base_TaskGroup(unsigned threads)
{
  if (threads == 1) {
    return; // never touches the process's pool: a read on one thread starts none
  }
  Base_TaskPool& pool = Base_TaskPool::Default();
  // Inside a task of this pool the group will share the running budget, so its own count must not
  // grow the pool.
  if (currentTask.pool != &pool) {
    pool.Reserve(threads);
  }
  Init(pool, Base_TaskPool::Resolve(threads));
}

Base_TaskGroup::Base_TaskGroup(Base_TaskPool& pool, unsigned threads)
{
  Init(pool, threads);
}

void Base_TaskGroup::Init(Base_TaskPool& pool, unsigned threads)
{
  if (threads == 1) {
    return;
  }
  if (currentTask.pool == &pool) {
    myPool = &pool;
    myBudget = currentTask.budget;
    return;
  }
  const std::lock_guard<std::mutex> lock(pool.myMutex);
  const unsigned size = pool.myThreads;
  const unsigned wanted = threads == 0 || threads > size ? size : threads;
  if (wanted <= 1) {
    return;
  }
  myPool = &pool;
  // The waiting thread is the missing one: 4 threads means 3 workers.
  myOwnBudget.workers = wanted - 1;
  pool.myRequested += myOwnBudget.workers;
}

Base_TaskGroup::~Base_TaskGroup()
{
  Cancel();
  // A nested group added nothing to myRequested in Init, so it has nothing to take back.
  if (myPool && myBudget == &myOwnBudget) {
    const std::lock_guard<std::mutex> lock(myPool->myMutex);
    myPool->myRequested -= myOwnBudget.workers;
  }
}

void Base_TaskGroup::Cancel() noexcept
{
  if (!myPool) {
    myFailure = nullptr;
    return;
  }
  std::unique_lock<std::mutex> lock(myPool->myMutex);
  // Tells Submit and Execute to signal myDone; without it the wait below could sleep through the
  // last task's end.
  myWaiting = true;
  for (;;) {
    if (myHead) {
      // Cancelled: destroyed unrun, outside the lock. Running tasks may still queue more.
      internal::Base_TaskNode* cancelled = myHead;
      myHead = myTail = nullptr;
      Unlink();
      lock.unlock();
      while (cancelled) {
        internal::Base_TaskNode* const next = cancelled->next;
        cancelled->destroy(cancelled);
        cancelled = next;
      }
      lock.lock();
    } else if (myRunning == 0) {
      break;
    } else {
      myDone.wait(lock);
    }
  }
  myWaiting = false;
  myFailure = nullptr;
}

void Base_TaskGroup::Submit(internal::Base_TaskNode* node)
{
  Base_TaskPool& pool = *myPool;
  const std::lock_guard<std::mutex> lock(pool.myMutex);
  // The index keeps growing across Wait calls, so the order of submission stays comparable for the
  // group's whole life.
  node->index = myNextIndex++;
  if (myTail) {
    myTail->next = node;
  } else {
    myHead = node;
  }
  myTail = node;
  // A group is linked once however many tasks it holds; when Pop empties it, its next task puts it
  // back at the tail.
  if (!myQueued) {
    myQueued = true;
    myReadyPrev = pool.myReadyTail;
    myReadyNext = nullptr;
    (pool.myReadyTail ? pool.myReadyTail->myReadyNext : pool.myReadyHead) = this;
    pool.myReadyTail = this;
  }
  if (myWaiting) {
    myDone.notify_one(); // queued by one of the group's tasks: the waiter may run it
  }
  if (pool.myWorkers.size() < pool.myThreads - 1) {
    pool.StartWorkers();
  }
  // With the budget full a woken worker would find nothing to take; the worker that frees a place
  // does the waking instead.
  if (myBudget->busy < myBudget->workers) {
    pool.WakeOne();
  }
}

internal::Base_TaskNode* Base_TaskGroup::Pop()
{
  internal::Base_TaskNode* const node = myHead;
  myHead = node->next;
  node->next = nullptr;
  if (!myHead) {
    myTail = nullptr;
    Unlink();
  }
  return node;
}

void Base_TaskGroup::Unlink()
{
  if (!myQueued) {
    return;
  }
  myQueued = false;
  (myReadyPrev ? myReadyPrev->myReadyNext : myPool->myReadyHead) = myReadyNext;
  (myReadyNext ? myReadyNext->myReadyPrev : myPool->myReadyTail) = myReadyPrev;
  myReadyNext = myReadyPrev = nullptr;
}

void Base_TaskGroup::Execute(internal::Base_TaskNode* node, bool skip, std::unique_lock<std::mutex>& lock)
{
  ++myRunning;
  lock.unlock();
  // Copied now because the node is destroyed before the failure is recorded.
  const std::size_t index = node->index;
  std::exception_ptr failure;
  if (!skip) {
    const RunningTaskScope scope(myPool, myBudget);
    try {
      node->invoke(*node);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  // Destroyed outside the lock, since the destructors of captured objects may run arbitrary code,
  // and before myRunning drops, so that Wait does not return while a capture is still alive.
  node->destroy(node);
  lock.lock();
  // The lowest index wins: if task 5 throws first and task 2 later, the failure of task 2 replaces
  // it.
  if (failure && (!myFailure || index < myFailedIndex)) {
    myFailure = std::move(failure);
    myFailedIndex = index;
  }
  // Signalled while the lock is held: once it is released the waiter may return and destroy the
  // group, myDone included.
  if (--myRunning == 0 && myWaiting) {
    myDone.notify_one();
  }
}

void Base_TaskGroup::Wait()
{
  std::exception_ptr failure;
  if (!myPool) {
    failure = std::move(myFailure);
    myFailure = nullptr;
  } else {
    std::unique_lock<std::mutex> lock(myPool->myMutex);
    myWaiting = true;
    for (;;) {
      if (myHead) {
        internal::Base_TaskNode* const node = Pop();
        // Tasks older than the recorded failure still run, as one of them may throw and become the
        // failure to report.
        Execute(node, myFailure && node->index > myFailedIndex, lock);
      } else if (myRunning == 0) {
        break;
      } else {
        myDone.wait(lock);
      }
    }
    myWaiting = false;
    failure = std::move(myFailure);
    myFailure = nullptr;
  }
  // Rethrown after the lock is released and the state is reset, so the group can be used again by
  // whoever catches it.
  if (failure) {
    std::rethrow_exception(failure);
  }
}

} // namespace quarn
