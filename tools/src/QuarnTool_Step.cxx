#include <QuarnToolStep_Module.hxx>

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>

namespace fs = std::filesystem;

namespace quarn::tool {

namespace {

std::string& ModuleDirectory()
{
  static std::string directory;
  return directory;
}

// Where the writer may be: the directory a caller named, next to the program, then the library
// directory as installed (the build tree mirrors it), found from the program's own place as its run
// path is.
std::vector<fs::path> Candidates()
{
  std::vector<fs::path> candidates;
  if (!ModuleDirectory().empty()) {
    candidates.push_back(fs::path(ModuleDirectory()) / QUARN_STEP_MODULE_FILE);
  }
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    candidates.push_back(self.parent_path() / QUARN_STEP_MODULE_FILE);
#ifdef QUARN_INSTALLED_LIB_DIR
    candidates.push_back((self.parent_path() / QUARN_INSTALLED_LIB_DIR / QUARN_STEP_MODULE_FILE).lexically_normal());
#endif
  }
  return candidates;
}

QuarnTool_StepEntry LoadEntry()
{
  static std::mutex guard;
  static QuarnTool_StepEntry entry = nullptr;
  const std::lock_guard<std::mutex> lock(guard);
  if (entry) {
    return entry;
  }
  std::string looked;
  for (const fs::path& candidate : Candidates()) {
    looked += "\n  " + candidate.string();
    std::error_code error;
    if (!fs::exists(candidate, error)) {
      continue;
    }
    // Kept loaded for the rest of the process: Open CASCADE's toolkits keep global state.
    void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      const char* why = dlerror();
      throw QuarnTool_Error("cannot load the STEP writer " + candidate.string() + ": " + (why ? why : "unknown error"));
    }
    void* symbol = dlsym(module, QUARN_STEP_MODULE_ENTRY);
    if (!symbol) {
      throw QuarnTool_Error("the STEP writer " + candidate.string() + " has no entry " QUARN_STEP_MODULE_ENTRY);
    }
    entry = reinterpret_cast<QuarnTool_StepEntry>(symbol);
    return entry;
  }
  throw QuarnTool_Error("cannot write STEP: the STEP writer " QUARN_STEP_MODULE_FILE " is not installed; looked for" +
                        looked);
}

} // namespace

void QuarnTool_SetStepModuleDirectory(const std::string& directory)
{
  ModuleDirectory() = directory;
}

bool QuarnTool_IsStepPath(const std::string& path)
{
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) {
    return false;
  }
  std::string extension = path.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".step" || extension == ".stp";
}

QuarnTool_StepFigures QuarnTool_WriteStep(const std::vector<QuarnTool_NamedModel>& models, const std::string& path)
{
  const QuarnTool_StepEntry entry = LoadEntry();
  QuarnTool_StepFigures figures;
  std::string error;
  const QuarnTool_StepRequest request{&models, &path, &figures, &error};
  if (!entry(&request)) {
    throw QuarnTool_Error(error);
  }
  return figures;
}

} // namespace quarn::tool
