// Fuzz target: a PRC file's bytes through the parser, as ReadFile drives it. PRCBase_Exception is the
// orderly refusal; any other exception, a crash, a hang or a sanitizer report is a finding.

#include "fuzz_Refusal.hxx"

#include <PRCExact_ShapeBuilder.hxx>
#include <PRCRM_Parser.hxx>
#include <PRCSchema_ASM_FileStructureGeometry.hxx>
#include <PRCSchema_TOPO_Context.hxx>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  // An exact copy, so that the sanitizers see any read beyond the input.
  std::vector<std::uint8_t> bytes(data, data + size);
  quarn::fuzz::RunStep("Parse", [&] {
    quarn::internal::PRCRM_Parser parser(quarn::Base_ByteView(bytes.data(), bytes.size()));
    parser.SetReadGeometry(true);
    const auto model = parser.Parse();
    // The exact geometry as the reader converts it (the section target meshes it too).
    for (const auto& record : model ? model->file_structures : decltype(model->file_structures)()) {
      const auto* section =
          quarn::internal::PRCSchema_As<quarn::internal::PRCSchema_ASM_FileStructureGeometry>(record.geometry_section);
      for (const auto& c : section ? section->contexts : quarn::internal::PRCSchema_HandleList()) {
        if (const auto* topology = quarn::internal::PRCSchema_As<quarn::internal::PRCSchema_TOPO_Context>(c)) {
          quarn::internal::PRCExact_ShapeBuilder builder(topology->tolerance);
          for (const auto& body : topology->bodies) {
            builder.Build(body);
          }
        }
      }
    }
  });
  return 0;
}
