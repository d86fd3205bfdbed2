// Stock zlib inflating the sections of a PRC file in-process, timed: the yardstick for whole-process
// figures of `quarn info`. Usage: QuarnInflateSections FILE [ROUNDS]; prints the median of the rounds.
// Output buffers are sized and touched before the timed rounds, so the figure is inflation alone.
//
// QuarnInflateSections --bare FILE is the least any reader must do, as a whole process to time
// against `quarn info FILE`: map the file and inflate each section once with libdeflate.

#include "bench_Sections.hxx"

#include <libdeflate.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int Bare(const char* path)
{
  const int fd = ::open(path, O_RDONLY);
  struct stat st {
  };
  if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size == 0) {
    std::fprintf(stderr, "cannot read %s\n", path);
    return 1;
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) {
    std::fprintf(stderr, "cannot map %s\n", path);
    return 1;
  }
  try {
    const auto sections = quarn::bench::LocateSections(static_cast<const std::uint8_t*>(map), size);
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    std::size_t inflated = 0;
    for (const auto& section : sections) {
      // The inflated size is not in the header: grow until it fits, as a reader without a hint must.
      std::vector<std::uint8_t> out(std::max<std::size_t>(section.size * 4, 4096));
      std::size_t produced = 0;
      libdeflate_result r = LIBDEFLATE_INSUFFICIENT_SPACE;
      while ((r = libdeflate_zlib_decompress(d, section.data, section.size, out.data(), out.size(), &produced)) ==
             LIBDEFLATE_INSUFFICIENT_SPACE) {
        out.resize(out.size() * 4);
      }
      if (r != LIBDEFLATE_SUCCESS) {
        throw std::runtime_error("libdeflate failed");
      }
      inflated += produced;
    }
    libdeflate_free_decompressor(d);
    std::printf("sections %zu inflated %zu\n", sections.size(), inflated);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  ::munmap(map, size);
  return 0;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc == 3 && std::string(argv[1]) == "--bare") {
    return Bare(argv[2]);
  }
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
