// Decoding rates of the bit view and the value readers over large generated streams.

#include <PRCRM_AtomicDecompressor.hxx>
#include <PRCRM_BitView.hxx>
#include <PRCTest_BitWriter.hxx>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using quarn::Base_ByteView;
using quarn::internal::PRCRM_AtomicDecompressor;
using quarn::internal::PRCRM_BitView;
using quarn::internal::test::BitWriter;

// Two streams of 2^20 values are generated once with fixed seeds and then decoded by the timed
// loops, as raw bit fields or through ReadValue. Each pass builds a new view at the first bit, so
// all passes of a benchmark decode the same data. The sums go to DoNotOptimize, which keeps the
// reads from being optimised away. The byte counts leave out the four padding bytes.
constexpr int Values = 1 << 20;

// The four zero bytes appended here match the 4 given to each PRCRM_BitView and the 4 subtracted
// in the byte counts, so change them together.
std::vector<std::uint8_t> Padded(const BitWriter& w)
{
  std::vector<std::uint8_t> b = w.Bytes();
  b.insert(b.end(), 4, 0);
  return b;
}

const std::vector<std::uint8_t>& UnsignedStream()
{
  static const std::vector<std::uint8_t> bytes = [] {
    std::mt19937 random(1);
    BitWriter w;
    for (int i = 0; i < Values; ++i) {
      // The shift of 0 to 31 spreads the magnitudes: a shift of 0 keeps all 32 bits, while 31
      // leaves only 0 or 1.
      w.Unsigned(random() >> (random() % 32));
    }
    return Padded(w);
  }();
  return bytes;
}

const std::vector<std::uint8_t>& DoubleStream()
{
  static const std::vector<std::uint8_t> bytes = [] {
    std::mt19937 random(2);
    std::uniform_real_distribution<double> coordinate(-500, 500);
    BitWriter w;
    for (int i = 0; i < Values; ++i) {
      // Coordinates as CAD files hold them: mostly arbitrary values, some exact frequent ones.
      w.Double(i % 8 == 0 ? 0.0 : i % 8 == 1 ? 1.0 : coordinate(random));
    }
    return Padded(w);
  }();
  return bytes;
}

void BM_ReadBits(benchmark::State& state)
{
  const auto& bytes = UnsignedStream();
  const int width = static_cast<int>(state.range(0));
  // Division rounds down so that the reads stay inside the unpadded data: 100 bytes at width 13
  // give 800 / 13 = 61 reads, and the last 7 bits stay unread.
  const std::uint64_t reads = (bytes.size() - 4) * 8 / static_cast<std::uint64_t>(width);
  for (auto _ : state) {
    PRCRM_BitView view(Base_ByteView(bytes.data(), bytes.size()), false, 4);
    std::uint64_t sum = 0;
    for (std::uint64_t i = 0; i < reads; ++i) {
      sum += view.ReadBits(width);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * reads));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (bytes.size() - 4)));
}
BENCHMARK(BM_ReadBits)->Arg(1)->Arg(8)->Arg(13)->Arg(32);

void BM_ReadUnsignedIntegers(benchmark::State& state)
{
  const auto& bytes = UnsignedStream();
  for (auto _ : state) {
    PRCRM_BitView view(Base_ByteView(bytes.data(), bytes.size()), false, 4);
    std::uint64_t sum = 0;
    for (int i = 0; i < Values; ++i) {
      std::uint32_t v;
      // The type of v selects the ReadValue overload, so it must match what the stream's generator
      // wrote, as must the count of Values.
      PRCRM_AtomicDecompressor::ReadValue(view, v);
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * Values);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (bytes.size() - 4)));
}
BENCHMARK(BM_ReadUnsignedIntegers);

void BM_ReadDoubles(benchmark::State& state)
{
  const auto& bytes = DoubleStream();
  for (auto _ : state) {
    PRCRM_BitView view(Base_ByteView(bytes.data(), bytes.size()), false, 4);
    double sum = 0;
    for (int i = 0; i < Values; ++i) {
      double v;
      PRCRM_AtomicDecompressor::ReadValue(view, v);
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * Values);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (bytes.size() - 4)));
}
BENCHMARK(BM_ReadDoubles);

} // namespace

BENCHMARK_MAIN();
