// Stock zlib inflating the sections of a PRC file in-process, timed: the yardstick for whole-process
// figures of `quarn info`. Usage: QuarnInflateSections FILE [ROUNDS]; prints the median of the rounds.
// Output buffers are sized and touched before the timed rounds, so the figure is inflation alone.

#include "bench_Sections.hxx"

#include <libdeflate.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>

int main(int argc, char** argv)
{
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE [ROUNDS]\n", argv[0]);
    return 2;
  }
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    const auto sections = quarn::bench::LocateSections(file);
    std::vector<std::vector<std::uint8_t>> outputs(sections.size());
    std::size_t compressed = 0;
    std::size_t inflated = 0;
    for (std::size_t i = 0; i < sections.size(); ++i) {
      quarn::bench::InflateWithZlib(sections[i], outputs[i]);
      compressed += sections[i].size;
      inflated += outputs[i].size();
    }
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
      const auto start = std::chrono::steady_clock::now();
      for (std::size_t i = 0; i < sections.size(); ++i) {
        quarn::bench::InflateWithZlib(sections[i], outputs[i]);
      }
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // The reader's whole-buffer inflater on the same sections and buffers, for comparison.
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    std::vector<double> fast;
    for (int r = 0; r < rounds; ++r) {
      const auto start = std::chrono::steady_clock::now();
      for (std::size_t i = 0; i < sections.size(); ++i) {
        std::size_t produced = 0;
        if (libdeflate_zlib_decompress(d, sections[i].data, sections[i].size, outputs[i].data(), outputs[i].size(),
                                       &produced) != LIBDEFLATE_SUCCESS) {
          throw std::runtime_error("libdeflate failed");
        }
      }
      fast.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    libdeflate_free_decompressor(d);
    std::sort(times.begin(), times.end());
    std::sort(fast.begin(), fast.end());
    std::printf("sections %zu compressed %zu inflated %zu zlib_inflate_ms_median %.3f min %.3f libdeflate_ms_median "
                "%.3f\n",
                sections.size(), compressed, inflated, times[times.size() / 2], times.front(), fast[fast.size() / 2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
