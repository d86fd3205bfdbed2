// Fuzz target: a PRC file read and transferred as quarn does, then written in each format the tool
// writes by itself (GLB, glTF with its .bin, STL, OBJ with its .mtl) into memory, through the checks
// that run before an output is kept (QuarnTool_GltfCheck.hxx, QuarnTool_MeshCheck.hxx).
//
// The reader's refusals and the tool's own errors (nothing to write, a point single precision cannot
// hold) end a run; an output that fails its check is a finding: the writer wrote something invalid
// from what the reader gave it.

#include "fuzz_Refusal.hxx"

#include <Base_Logger.hxx>
#include <ModelData_Model.hxx>
#include <PRC_Reader.hxx>
#include <QuarnTool_Export.hxx>
#include <QuarnTool_GltfCheck.hxx>
#include <QuarnTool_Output.hxx>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using namespace quarn;
using namespace quarn::tool;

extern "C" int QuarnFuzzWritersOneInput(const std::uint8_t* data, std::size_t size)
{
  static const bool quiet = (Base_Logger::GlobalInstance().SetLevel(6), true);
  (void)quiet;
  std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
  PRC_Reader reader;
  bool read = false;
  if (!quarn::fuzz::RunStep("ReadFile", [&] { read = reader.ReadFile(stream); }) || !read) {
    return 0;
  }
  std::vector<QuarnTool_NamedModel> models(1);
  models[0].name = "input";
  bool transferred = false;
  if (!quarn::fuzz::RunStep("Transfer", [&] { transferred = reader.Transfer(models[0].model); }) || !transferred) {
    return 0;
  }
  QuarnTool_MemoryOutputs memory;
  for (const QuarnTool_Format format :
       {QuarnTool_Format::Glb, QuarnTool_Format::Gltf, QuarnTool_Format::Stl, QuarnTool_Format::Obj}) {
    const std::string path = std::string("fuzz") + QuarnTool_FormatExtension(format);
    quarn::fuzz::RunStep<QuarnTool_Error>(QuarnTool_FormatName(format), [&] {
      try {
        QuarnTool_Export(models, path, format);
      } catch (const QuarnTool_InvalidOutput& invalid) {
        quarn::fuzz::Unexpected(QuarnTool_FormatName(format), "an invalid output", invalid.what());
      }
    });
    memory.Clear();
  }
  return 0;
}

#ifndef QUARN_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  return QuarnFuzzWritersOneInput(data, size);
}
#endif
