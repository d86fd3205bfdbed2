// Fuzz target: a PRC file down the whole path that a host and the quarn tool take — ReadFile from a
// file, Transfer into a document model, every triangle set fed, the summary that `quarn info --json`
// prints, and glTF (.glb) written into memory by the tool's exporter.
//
// PRCBase_Exception and a false return are the reader's orderly refusals; the tool's stages may also
// refuse with the tool's own error (a walk over its limits, nothing to export). Anything else, a
// crash, a hang or a sanitizer report is a finding.

#include "fuzz_Refusal.hxx"

#include <Base_Logger.hxx>
#include <Base_ReaderConformance.hxx>
#include <ModelData_Model.hxx>
#include <PRC_Reader.hxx>
#include <QuarnTool_Export.hxx>
#include <QuarnTool_Figures.hxx>
#include <QuarnTool_Json.hxx>
#include <QuarnTool_Report.hxx>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

using namespace quarn;
using namespace quarn::tool;

namespace {

// ReadFile takes a file name: every input goes through one file of this process.
class InputFile
{
public:
  InputFile() : myPath(std::filesystem::temp_directory_path() / ("quarn-fuzz-" + std::to_string(::getpid()) + ".prc"))
  {
    // The reader logs every refusal; the fuzzer's output is for findings.
    Base_Logger::GlobalInstance().SetLevel(6);
  }
  ~InputFile()
  {
    std::error_code ignored;
    std::filesystem::remove(myPath, ignored);
  }

  const std::string Write(const std::uint8_t* data, std::size_t size)
  {
    std::ofstream out(myPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) {
      quarn::fuzz::Unexpected("set-up", "I/O", ("cannot write " + myPath.string()).c_str());
    }
    return myPath.string();
  }

private:
  std::filesystem::path myPath;
};

} // namespace

extern "C" int QuarnFuzzUserPathOneInput(const std::uint8_t* data, std::size_t size)
{
  static InputFile input;
  const std::string path = input.Write(data, size);

  PRC_Reader reader;
  QuarnTool_Outcome outcome;
  outcome.label = "input";
  bool read = false;
  if (!quarn::fuzz::RunStep("ReadFile", [&] { read = reader.ReadFile(path.c_str()); }) || !read) {
    return 0;
  }
  bool transferred = false;
  if (!quarn::fuzz::RunStep("Transfer", [&] { transferred = reader.Transfer(outcome.model); }) || !transferred) {
    return 0;
  }
  outcome.ok = true;
  if (const Base_ReaderConformance* conformance = Base_ReaderConformance::Of(reader)) {
    outcome.has_conformance = true;
    outcome.conformance = conformance->ConformanceReport();
  }

  // Figures feed every triangle set of every part.
  std::optional<QuarnTool_Figures> figures;
  if (!quarn::fuzz::RunStep<QuarnTool_Error>("figures", [&] { figures = QuarnTool_Figures::Of(outcome.model); })) {
    return 0;
  }
  quarn::fuzz::RunStep("summary", [&] {
    std::ostringstream text;
    QuarnTool_JsonWriter json(text);
    QuarnTool_WriteSummaryJson(json, outcome, &*figures);
    QuarnTool_PrintSummary(text, outcome, &*figures);
  });
  quarn::fuzz::RunStep<QuarnTool_Error>("export", [&] {
    std::vector<QuarnTool_NamedModel> models(1);
    models[0].name = "input";
    models[0].model = outcome.model;
    std::vector<unsigned char> glb;
    QuarnTool_ExportToMemory(models, ".glb", glb);
  });
  return 0;
}

#ifndef QUARN_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  return QuarnFuzzUserPathOneInput(data, size);
}
#endif
