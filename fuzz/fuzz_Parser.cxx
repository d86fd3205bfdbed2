// Fuzz target: a PRC file's bytes through the parser, as ReadFile drives it. Any exception derived
// from std::exception is an orderly refusal; a crash, a hang or a sanitizer report is a finding.

#include <PRCRM_Parser.hxx>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  // An exact copy, so that the sanitizers see any read beyond the input.
  std::vector<std::uint8_t> bytes(data, data + size);
  try {
    quarn::internal::PRCRM_Parser parser(quarn::Base_ByteView(bytes.data(), bytes.size()));
    parser.Parse();
  } catch (const std::exception&) {
  }
  return 0;
}
