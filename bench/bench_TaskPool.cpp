// What the host's task pool costs per task: empty tasks handed to a group and waited for, tasks of
// about 20 microseconds of arithmetic each (how that much work scales), a parallel loop over an index
// range with almost nothing in its body, and one task run and waited for at a time. The argument is
// the thread count (1: everything on the calling thread).
//
// Counters: per_task, per_index and per_run_wait, the wall time of one, in seconds (shown as n for
// nanoseconds, u for microseconds).

#include <Base_TaskPool.hxx>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace {

using namespace quarn;

void PerItem(benchmark::State& state, const char* name, double itemsPerIteration)
{
  state.counters[name] = benchmark::Counter(static_cast<double>(state.iterations()) * itemsPerIteration,
                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TaskGroupEmptyTasks(benchmark::State& state)
{
  Base_TaskPool pool(static_cast<unsigned>(state.range(0)));
  constexpr int Tasks = 10000;
  std::atomic<int> ran{0};
  for (auto _ : state) {
    Base_TaskGroup group(pool);
    for (int i = 0; i < Tasks; ++i) {
      group.Run([&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
    }
    group.Wait();
  }
  benchmark::DoNotOptimize(ran.load());
  PerItem(state, "per_task", Tasks);
}
BENCHMARK(BM_TaskGroupEmptyTasks)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

// A few microseconds' worth of dependent multiplications, the same on every call.
std::uint64_t Work(std::uint64_t seed)
{
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
  }
  return seed;
}

void BM_TaskGroupWorkingTasks(benchmark::State& state)
{
  Base_TaskPool pool(static_cast<unsigned>(state.range(0)));
  constexpr int Tasks = 2000;
  Base_Vector<std::uint64_t> results(Tasks);
  for (auto _ : state) {
    Base_TaskGroup group(pool);
    for (int i = 0; i < Tasks; ++i) {
      group.Run([&results, i] { results[i] = Work(std::uint64_t(i)); });
    }
    group.Wait();
    benchmark::ClobberMemory();
  }
  PerItem(state, "per_task", Tasks);
}
BENCHMARK(BM_TaskGroupWorkingTasks)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ParallelForSmallBodies(benchmark::State& state)
{
  Base_TaskPool pool(static_cast<unsigned>(state.range(0)));
  constexpr std::size_t Indices = 1 << 20;
  Base_Vector<std::size_t> values(Indices);
  for (auto _ : state) {
    Base_TaskGroup group(pool);
    Base_ParallelFor(group, Indices, [&values](std::size_t i) { values[i] = i * 3; });
    benchmark::ClobberMemory();
  }
  PerItem(state, "per_index", Indices);
}
BENCHMARK(BM_ParallelForSmallBodies)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMicrosecond);

// One task at a time: a worker asleep is woken, and the waiter runs the task itself when it gets to it
// first.
void BM_TaskGroupRoundTrip(benchmark::State& state)
{
  Base_TaskPool pool(static_cast<unsigned>(state.range(0)));
  Base_TaskGroup group(pool);
  int value = 0;
  for (auto _ : state) {
    group.Run([&value] { ++value; });
    group.Wait();
  }
  benchmark::DoNotOptimize(value);
  PerItem(state, "per_run_wait", 1);
}
BENCHMARK(BM_TaskGroupRoundTrip)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
