// Fuzz target: a PRC file's bytes through the parser, as ReadFile drives it. PRCBase_Exception is the
// orderly refusal; any other exception, a crash, a hang or a sanitizer report is a finding.

#include "fuzz_Refusal.hxx"

#include <PRCRM_Parser.hxx>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  // An exact copy, so that the sanitizers see any read beyond the input.
  std::vector<std::uint8_t> bytes(data, data + size);
  quarn::fuzz::RunStep("Parse", [&] {
    quarn::internal::PRCRM_Parser parser(quarn::Base_ByteView(bytes.data(), bytes.size()));
    parser.Parse();
  });
  return 0;
}
