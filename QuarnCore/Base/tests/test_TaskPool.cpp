#include <Base_TaskPool.hxx>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace quarn::internal::test {
namespace {

using namespace std::chrono_literals;

// Threads of this process, as the kernel counts them.
int ProcessThreads()
{
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Threads:", 0) == 0) {
      return std::stoi(line.substr(8));
    }
  }
  return -1;
}

// Spins until `done` holds, for at most a few seconds, so that a broken pool fails the test rather
// than hanging it.
template <class Done> bool SpinUntil(Done done)
{
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::yield();
  }
  return true;
}

struct Failure : std::runtime_error {
  explicit Failure(int task) : std::runtime_error("task " + std::to_string(task)), task(task) {}
  int task;
};

TEST(TaskPool, OneThreadRunsEveryTaskOnTheCallerInOrderAndStartsNoThread)
{
  const int threadsBefore = ProcessThreads();
  Base_TaskPool one(1);
  Base_TaskPool four(4);
  Base_TaskGroup onDefault(1);
  Base_TaskGroup onPoolOfOne(one);
  Base_TaskGroup limitedToOne(four, 1);
  for (Base_TaskGroup* group : {&onDefault, &onPoolOfOne, &limitedToOne}) {
    EXPECT_EQ(group->Threads(), 1u);
    std::vector<int> order;
    std::vector<std::thread::id> ids;
    for (int i = 0; i < 20; ++i) {
      group->Run([&order, &ids, i] {
        order.push_back(i);
        ids.push_back(std::this_thread::get_id());
      });
      EXPECT_EQ(order.size(), std::size_t(i + 1)) << "run inside Run()";
    }
    group->Run([] { throw Failure(20); });
    group->Run([&order] { order.push_back(21); });
    EXPECT_THROW(group->Wait(), Failure) << "the failure waits for Wait()";
    ASSERT_EQ(order.size(), 20u) << "the task after the failing one is skipped";
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(order[i], i);
      EXPECT_EQ(ids[i], std::this_thread::get_id());
    }
    group->Wait(); // the failure was handed over once
  }
  const auto squares = Base_ParallelMap(1, 100, [](std::size_t i) { return int(i * i); });
  EXPECT_EQ(squares[99], 99 * 99);
  EXPECT_EQ(ProcessThreads(), threadsBefore);
}

TEST(TaskPool, WaitRethrowsTheFirstFailureInSubmissionOrder)
{
  for (unsigned threads : {1u, 2u, 8u}) {
    Base_TaskPool pool(threads);
    Base_TaskGroup group(pool);
    // Task 1 throws only once task 6 has thrown: the earlier task in submission order still wins.
    std::atomic<bool> sixThrew{false};
    constexpr int Tasks = 8;
    for (int i = 0; i < Tasks; ++i) {
      group.Run([i, threads, &sixThrew] {
        if (i == 1) {
          if (threads > 1) {
            SpinUntil([&] { return sixThrew.load(); });
          }
          throw Failure(1);
        }
        if (i == 6) {
          sixThrew = true;
          throw Failure(6);
        }
      });
    }
    try {
      group.Wait();
      ADD_FAILURE() << threads << " threads: no exception";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.task, 1) << threads << " threads";
    }

    // Every task before the failing one has run; the group is usable afterwards.
    std::vector<std::atomic<bool>> ran(1000);
    for (int i = 0; i < 1000; ++i) {
      group.Run([i, &ran] {
        ran[i] = true;
        if (i == 500 || i == 700) {
          throw Failure(i);
        }
      });
    }
    try {
      group.Wait();
      ADD_FAILURE() << threads << " threads: no exception";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.task, 500) << threads << " threads";
    }
    for (int i = 0; i <= 500; ++i) {
      ASSERT_TRUE(ran[i]) << i << " at " << threads << " threads";
    }
    std::atomic<int> after{0};
    group.Run([&after] { ++after; });
    group.Wait();
    EXPECT_EQ(after, 1);
  }
}

TEST(TaskPool, ParallelForRethrowsTheLowestFailingIndex)
{
  for (unsigned threads : {1u, 3u, 8u}) {
    for (std::size_t grain : {std::size_t(0), std::size_t(1), std::size_t(7)}) {
      std::vector<std::atomic<bool>> ran(2000);
      try {
        Base_ParallelFor(
            threads, ran.size(),
            [&ran](std::size_t i) {
              ran[i] = true;
              if (i % 400 == 333) {
                throw Failure(int(i));
              }
            },
            grain);
        ADD_FAILURE() << "no exception";
      } catch (const Failure& failure) {
        EXPECT_EQ(failure.task, 333) << threads << " threads, grain " << grain;
      }
      for (std::size_t i = 0; i <= 333; ++i) {
        ASSERT_TRUE(ran[i]) << i;
      }
    }
  }
}

// How many threads are inside NestedSum at once: a thread that runs a nested task while it waits
// counts once.
struct Occupancy {
  std::atomic<int> now{0};
  std::atomic<int> peak{0};
};
thread_local int nestedDepth = 0;

class Occupied
{
public:
  explicit Occupied(Occupancy& occupancy) : myOccupancy(occupancy)
  {
    if (nestedDepth++ == 0) {
      const int now = ++myOccupancy.now;
      int peak = myOccupancy.peak;
      while (now > peak && !myOccupancy.peak.compare_exchange_weak(peak, now)) {
      }
    }
  }
  ~Occupied()
  {
    if (--nestedDepth == 0) {
      --myOccupancy.now;
    }
  }
  Occupied(const Occupied&) = delete;
  Occupied& operator=(const Occupied&) = delete;

private:
  Occupancy& myOccupancy;
};

// Each task makes a group of its own and waits on it, to a depth of four: with the waiter running its
// own group's tasks this ends even on a pool of one worker.
long NestedSum(Base_TaskPool& pool, unsigned threads, int depth, Occupancy& occupancy)
{
  const Occupied occupied(occupancy);
  if (depth == 0) {
    std::this_thread::sleep_for(20us);
    return 1;
  }
  Base_TaskGroup group(pool, threads);
  std::vector<long> sums(4);
  for (std::size_t i = 0; i < sums.size(); ++i) {
    group.Run([&, i] { sums[i] = NestedSum(pool, threads, depth - 1, occupancy); });
  }
  group.Wait();
  return sums[0] + sums[1] + sums[2] + sums[3];
}

TEST(TaskPool, NestedGroupsFinishAndShareTheOutermostGroupsThreads)
{
  for (const auto& [poolThreads, groupThreads] : {std::pair<unsigned, unsigned>{2, 0}, {3, 0}, {8, 3}, {8, 0}}) {
    Base_TaskPool pool(poolThreads);
    // Start all the pool's workers first, so that only the budget keeps the nested groups within
    // their threads.
    {
      Base_TaskGroup warmUp(pool);
      warmUp.Run([] {});
      warmUp.Wait();
    }
    Occupancy occupancy;
    EXPECT_EQ(NestedSum(pool, groupThreads, 4, occupancy), 256);
    const unsigned allowed = groupThreads == 0 ? poolThreads : groupThreads;
    EXPECT_LE(occupancy.peak, int(allowed)) << poolThreads << " threads in the pool, " << groupThreads << " asked";
    EXPECT_EQ(occupancy.now, 0);
  }
}

TEST(TaskPool, FailuresCrossNestedGroupsAndTasksMayQueueOnTheirOwnGroup)
{
  Base_TaskPool pool(4);
  Base_TaskGroup outer(pool);
  outer.Run([&pool] {
    Base_TaskGroup inner(pool);
    inner.Run([] { throw Failure(7); });
    inner.Wait();
  });
  EXPECT_THROW(outer.Wait(), Failure);

  // A task that queues more tasks on its own group: the waiter runs them before Wait() returns.
  std::atomic<int> count{0};
  Base_TaskGroup tree(pool);
  struct Spawn {
    Base_TaskGroup& group;
    std::atomic<int>& count;
    int depth;
    void operator()() const
    {
      ++count;
      if (depth > 0) {
        group.Run(Spawn{group, count, depth - 1});
        group.Run(Spawn{group, count, depth - 1});
      }
    }
  };
  tree.Run(Spawn{tree, count, 9});
  tree.Wait();
  EXPECT_EQ(count, (1 << 10) - 1);
}

TEST(TaskPool, ResultsKeepIndexOrderWhateverTheCompletionOrder)
{
  for (unsigned threads : {1u, 2u, 8u}) {
    // Early indices take longest, so the tasks finish about in reverse order.
    std::mutex finishedMutex;
    std::vector<std::size_t> finished;
    const Base_Vector<std::string> texts = Base_ParallelMap(
        threads, 32,
        [&](std::size_t i) {
          std::this_thread::sleep_for(std::chrono::microseconds(50 * (32 - i)));
          const std::lock_guard<std::mutex> lock(finishedMutex);
          finished.push_back(i);
          return std::to_string(i);
        },
        1);
    ASSERT_EQ(texts.size(), 32u);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i], std::to_string(i)) << threads << " threads";
    }
    EXPECT_EQ(finished.size(), 32u);

    Base_Vector<double> filled(10000);
    Base_ParallelFor(threads, filled.size(), [&filled](std::size_t i) { filled[i] = double(i) * 0.5; });
    for (std::size_t i = 0; i < filled.size(); ++i) {
      ASSERT_EQ(filled[i], double(i) * 0.5) << i;
    }
  }
}

TEST(TaskPool, ManySmallTasks)
{
  for (unsigned threads : {2u, 8u}) {
    Base_TaskPool pool(threads);
    Base_TaskGroup group(pool);
    std::atomic<long> sum{0};
    constexpr long Tasks = 50000;
    for (long i = 0; i < Tasks; ++i) {
      group.Run([&sum, i] { sum.fetch_add(i, std::memory_order_relaxed); });
    }
    group.Wait();
    EXPECT_EQ(sum, Tasks * (Tasks - 1) / 2) << threads << " threads";
  }
  std::atomic<long> count{0};
  Base_ParallelFor(0, 1000000, [&count](std::size_t) { count.fetch_add(1, std::memory_order_relaxed); });
  EXPECT_EQ(count, 1000000);
}

TEST(TaskPool, WaitOnAnEmptyGroupReturns)
{
  Base_TaskPool pool(4);
  for (unsigned threads : {0u, 1u, 4u}) {
    Base_TaskGroup group(pool, threads);
    group.Wait();
    group.Wait();
    Base_ParallelFor(group, 0, [](std::size_t) { ADD_FAILURE() << "no index to run"; });
  }
  Base_TaskGroup(4).Wait();
}

// Counts the copies destroyed while armed: a moved-from probe is disarmed.
struct Probe {
  std::atomic<int>* destroyed;
  explicit Probe(std::atomic<int>* counter) : destroyed(counter) {}
  Probe(Probe&& other) noexcept : destroyed(other.destroyed) { other.destroyed = nullptr; }
  Probe(const Probe& other) = delete;
  ~Probe()
  {
    if (destroyed) {
      ++*destroyed;
    }
  }
};

TEST(TaskPool, DestroyingAGroupCancelsWhatHasNotStartedAndWaitsForWhatHas)
{
  Base_TaskPool pool(2); // one worker
  std::atomic<bool> started{false};
  std::atomic<bool> firstSawCancellation{false};
  std::atomic<bool> firstDone{false};
  std::atomic<int> ran{0};
  std::atomic<int> destroyed{0};
  constexpr int Pending = 100;
  {
    Base_TaskGroup group(pool);
    group.Run([&] {
      started = true;
      // Holds the only worker until the destructor has thrown the queued tasks away.
      firstSawCancellation = SpinUntil([&] { return destroyed == Pending; });
      std::this_thread::sleep_for(10ms);
      firstDone = true;
    });
    ASSERT_TRUE(SpinUntil([&] { return started.load(); }));
    for (int i = 0; i < Pending; ++i) {
      group.Run([&ran, probe = Probe(&destroyed)] { ++ran; });
    }
    group.Run([] { throw Failure(0); }); // dropped with the group
  }
  EXPECT_TRUE(firstDone) << "the destructor waited for the running task";
  EXPECT_TRUE(firstSawCancellation);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(destroyed, Pending);
}

TEST(TaskPool, ThreadCountsResolveAndTheDefaultPoolGrowsToWhatIsAsked)
{
  EXPECT_GE(Base_TaskPool::HardwareThreads(), 1u);
  EXPECT_EQ(Base_TaskPool::Resolve(0), Base_TaskPool::HardwareThreads());
  EXPECT_EQ(Base_TaskPool::Resolve(3), 3u);
  EXPECT_EQ(Base_TaskPool::Resolve(100000), Base_TaskPool::MaxThreads);
  EXPECT_EQ(Base_TaskPool(0).Threads(), Base_TaskPool::HardwareThreads());

  const unsigned more = Base_TaskPool::HardwareThreads() + 3;
  Base_TaskGroup group(more);
  EXPECT_EQ(group.Threads(), more);
  EXPECT_GE(Base_TaskPool::Default().Threads(), more);
  EXPECT_EQ(Base_TaskGroup(0).Threads(), Base_TaskPool::HardwareThreads());

  Base_TaskPool small(3);
  EXPECT_EQ(Base_TaskGroup(small, 10).Threads(), 3u) << "an explicit pool is not grown";
  small.Reserve(5);
  EXPECT_EQ(Base_TaskGroup(small, 10).Threads(), 5u);
  small.Reserve(2);
  EXPECT_EQ(small.Threads(), 5u);

  // As many workers as groups ask for start, not the whole pool. A sanitizer's runtime starts a
  // thread of its own with the process's second: have that done first.
  std::thread([] {}).join();
  const int before = ProcessThreads();
  Base_TaskPool large(12);
  Base_TaskGroup two(large, 3);
  Base_ParallelFor(
      two, 1000, [](std::size_t) {}, 1);
  EXPECT_EQ(ProcessThreads(), before + 2);
}

} // namespace
} // namespace quarn::internal::test
