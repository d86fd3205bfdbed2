// Writes the hostile inputs of the budget tests: small files that inflate to a great deal.
//
// usage: quarn_make_hostile KIND OUT [ARGS]
//   colours N [COUNT]     a PRC file whose globals hold a table of N black colours (its count saying
//                         COUNT, when given)
//   inflation BYTES MASK  a PRC file whose sections of MASK (1 globals, 2 tree, 4 tessellation, 8
//                         geometry) are each followed by BYTES zeros
//   zlib BYTES [prc|prc-far]  a zlib stream of BYTES zeros (after the PRC signature, with prc; after a
//                         PRC header whose offsets span 4 GiB, with prc-far), for a PDF stream
//                         (quarn_make_pdf flate:OUT)

#include <PRCTest_HostileFiles.hxx>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

using namespace quarn::internal::test;

int main(int argc, char** argv)
{
  if (argc < 4) {
    std::fprintf(stderr, "usage: quarn_make_hostile colours|inflation|zlib OUT ARGS\n");
    return 2;
  }
  const std::string kind = argv[1];
  const std::uint64_t n = std::strtoull(argv[3], nullptr, 10);
  std::vector<std::uint8_t> bytes;
  try {
    if (kind == "colours") {
      bytes = ColourTableFile(n, argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 0);
    } else if (kind == "inflation" && argc > 4) {
      bytes = InflationFile(n, static_cast<unsigned>(std::atoi(argv[4])));
    } else if (kind == "zlib") {
      const std::string head = argc > 4 ? argv[4] : "";
      std::vector<std::uint8_t> prefix;
      if (head == "prc" || head == "prc-far") {
        prefix = {'P', 'R', 'C'};
      }
      if (head == "prc-far") {
        // Versions, identifiers, one file structure whose two offsets span 4 GiB, no model file.
        prefix.resize(3 + 8 + 32, 0);
        for (const std::uint32_t word : {1u, 0u, 0u, 0u, 0u, 0u, 2u, 0u, 0xFFFFFF00u, 0u, 0u, 0u}) {
          for (int i = 0; i < 4; ++i) {
            prefix.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
          }
        }
      }
      bytes = ZlibRepeating(prefix, 0, n);
    } else {
      std::fprintf(stderr, "quarn_make_hostile: unknown kind %s\n", kind.c_str());
      return 2;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quarn_make_hostile: %s\n", error.what());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
