#include <QuarnToolStep_Module.hxx>

#include <QuarnTool_MeshCheck.hxx>
#include <QuarnTool_Module.hxx>
#include <QuarnTool_Output.hxx>

#include <algorithm>
#include <cctype>

namespace quarn::tool {

bool QuarnTool_IsStepPath(const std::string& path)
{
  const std::size_t dot = path.find_last_of('.');
  // A slash after the last dot means the dot belongs to a directory: "out.step/model" has no
  // extension here.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) {
    return false;
  }
  std::string extension = path.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".step" || extension == ".stp";
}

QuarnTool_StepFigures QuarnTool_WriteStep(const std::vector<QuarnTool_NamedModel>& models, const std::string& path,
                                          const QuarnTool_ExportOptions& options)
{
  const auto entry = reinterpret_cast<QuarnTool_StepEntry>(
      QuarnTool_ModuleEntry(QUARN_STEP_MODULE_FILE, QUARN_STEP_MODULE_ENTRY, "cannot write STEP: the STEP writer"));
  QuarnTool_StepFigures figures;
  std::string error;
  // Open CASCADE writes the file by name: the output's temporary file, which is checked and then kept.
  QuarnTool_Output out(path);
  const std::string& file = out.FileToWrite();
  const QuarnTool_StepRequest request{&models, &file, &options, &figures, &error};
  if (!entry(&request)) {
    // The writer's messages name the file it was given: the user's is meant.
    for (std::size_t at = error.find(file); at != std::string::npos; at = error.find(file, at + path.size())) {
      error.replace(at, file.size(), path);
    }
    throw QuarnTool_Error(error);
  }
  QuarnTool_CheckStep(out);
  out.Close();
  return figures;
}

} // namespace quarn::tool
