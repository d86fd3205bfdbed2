#pragma once
// Test-only hostile inputs that are small on disk and huge once inflated, made in a few milliseconds
// without ever holding what they inflate to.

#include <PRCTest_BitWriter.hxx>

#include <cstdint>
#include <vector>

namespace quarn::internal::test {

// A zlib stream that inflates to `prefix`, then `count` copies of `byte`, then `suffix`. One
// compressed block of the repeated byte is written once and repeated (deflate's best, about 1000 to
// 1), with the stream's checksum computed for the whole.
std::vector<std::uint8_t> ZlibRepeating(const std::vector<std::uint8_t>& prefix, std::uint8_t byte, std::uint64_t count,
                                        const std::vector<std::uint8_t>& suffix = {});

// A PRC file of one file structure whose globals hold a colour table of at least `colours` colours,
// all black (3 zero doubles: 6 bits each), and nothing else. A `declared` count other than 0 stands
// in the table's count instead of the colours' own.
std::vector<std::uint8_t> ColourTableFile(std::uint64_t colours, std::uint64_t declared = 0);

// A PRC file of one file structure whose sections of the mask `sections` (1 globals, 2 tree, 4
// tessellation, 8 geometry) each hold their empty entity followed by `zeroBytes` zero bytes.
std::vector<std::uint8_t> InflationFile(std::uint64_t zeroBytes, unsigned sections);

} // namespace quarn::internal::test
